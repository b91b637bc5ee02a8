#pragma once
// The window toolbar's composed texts: the branch chip's accessible name, the
// back button's title, help and accessible name, the inspector toggle's help
// and the filter button's accessible name. Key hints are passed in, already
// rendered from their bindings.
#include <string>

namespace tarnwick::ToolbarTexts {

// "Current branch <branch>".
std::string branchName(const std::string& branch);
// The back button's face: the project name, or "Back" without one.
std::string backTitle(const std::string& projectName);
// "Back to <name>", or "Back to the board" without a name.
std::string backName(const std::string& projectName);
// "Back to <name> (<hint>)", the board standing in for an empty name.
std::string backHelp(const std::string& projectName, const std::string& backHint);
// "Hide inspector (<hint>)" while shown, "Show inspector (<hint>)" otherwise.
std::string inspectorHelp(bool shown, const std::string& inspectorHint);
// "Filters, active" while any filter field is set, else "Filters".
std::string filterName(bool active);

}  // namespace tarnwick::ToolbarTexts
