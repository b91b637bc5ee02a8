/*
 * Derives a card's visible and spoken texts from its view model alone. showsSeverity holds the one
 * rule for severity, and accessibilityValue uses it too, so the announcement mentions a severity
 * exactly when the card shows its chip.
 */
#include "model/components/CardTexts.h"

#include <vector>

#include "core/Text.h"
#include "loading/DisplayText.h"

namespace tarnwick::CardTexts {

bool showsSeverity(const TaskCardVM& card) { return card.isBug && card.severityLabel.has_value(); }

std::string filesText(int filesCount) {
  if (filesCount < 1) return {};
  // One file reads in the singular; the count is never shown for none.
  return std::to_string(filesCount) + (filesCount == 1 ? " file" : " files");
}

std::string accessibilityLabel(const TaskCardVM& card) { return card.key + ", " + card.title; }

std::string workingLine(const TaskCardVM& card) {
  return DisplayText::isolated(card.actor.displayName) + " is working on this";
}

std::string accessibilityValue(const TaskCardVM& card) {
  std::vector<std::string> parts{card.priorityLabel};
  // showsSeverity has checked that the label exists, which makes the dereference valid.
  if (showsSeverity(card)) parts.push_back(*card.severityLabel + " severity");
  if (card.status == TaskStatus::done) parts.emplace_back("done");
  if (card.blocked) parts.emplace_back("blocked");
  // The actor closes the list in both cases, with the name as stored, not isolated as in
  // workingLine.
  parts.push_back(card.isWorking ? card.actor.displayName + " working now" : card.actor.displayName);
  return Text::joined(parts, ", ");
}

}  // namespace tarnwick::CardTexts
