/*
 * Composes the toolbar's texts by concatenation, with fallbacks for an empty project name.
 */
#include "model/screens/ToolbarTexts.h"

namespace tarnwick::ToolbarTexts {
namespace {

// This fallback fits after "Back to"; backTitle has its own, since it stands alone on the button.
std::string nameOrBoard(const std::string& projectName) {
  return projectName.empty() ? std::string("the board") : projectName;
}

}  // namespace

std::string branchName(const std::string& branch) { return "Current branch " + branch; }

std::string backTitle(const std::string& projectName) { return projectName.empty() ? "Back" : projectName; }

std::string backName(const std::string& projectName) { return "Back to " + nameOrBoard(projectName); }

std::string backHelp(const std::string& projectName, const std::string& backHint) {
  return backName(projectName) + " (" + backHint + ")";
}

std::string inspectorHelp(bool shown, const std::string& inspectorHint) {
  // The first operand must be a std::string, as two character pointers cannot be joined with +.
  return std::string(shown ? "Hide" : "Show") + " inspector (" + inspectorHint + ")";
}

std::string filterName(bool active) { return active ? "Filters, active" : "Filters"; }

}  // namespace tarnwick::ToolbarTexts
