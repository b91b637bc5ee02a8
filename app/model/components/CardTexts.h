#pragma once
// The texts a task card shows or announces, computed from its view model so
// that the card itself only lays them out.
#include <string>

#include "loading/TaskCardVM.h"

namespace tarnwick::CardTexts {

// Whether the card shows a severity chip: a bug that has a severity.
bool showsSeverity(const TaskCardVM& card);

// "12 files" (the word stays plural, also for one file); empty for none.
std::string filesText(int filesCount);

// "<actor> is working on this", the actor's name isolated.
std::string workingLine(const TaskCardVM& card);

// The accessibility label: "TW-45, Fix login".
std::string accessibilityLabel(const TaskCardVM& card);

// The accessibility value: priority, severity, done, blocked and the actor,
// joined by ", ": "P1, High severity, blocked, Claude Code working now".
std::string accessibilityValue(const TaskCardVM& card);

}  // namespace tarnwick::CardTexts
