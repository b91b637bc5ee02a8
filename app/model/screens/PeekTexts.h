#pragma once
// The texts of a card's quick-look popover.
#include <string>

#include <vector>

#include "loading/BoardVM.h"
#include "loading/TaskCardVM.h"

namespace tarnwick::PeekTexts {

// "TW-45, Fix login"
std::string accessibleLabel(const TaskCardVM& card);
// "In progress, P1"
std::string accessibleValue(const TaskCardVM& card);
// "<n> files" for one or more touched files (never singular), else "".
std::string filesText(int filesCount);
// Whether the fourth row (milestone, tags, files) shows.
bool showsExtras(const TaskCardVM& card);

// The first card with `id` on the loaded board, lanes then backlog (the
// unfiltered board), or null: a dropped or peeked id must name one of these.
const TaskCardVM* findCard(const BoardVM& board, const std::vector<TaskCardVM>& backlog, const std::string& id);

}  // namespace tarnwick::PeekTexts
