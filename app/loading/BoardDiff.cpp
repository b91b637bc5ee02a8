/*
 * Turns the old columns into a map from card id to status, then looks up each card of the fresh
 * columns in it. Cards that have left the columns are not reported.
 */
#include "loading/BoardDiff.h"

#include <unordered_map>

namespace tarnwick {

BoardDiff BoardDiff::between(const std::optional<BoardVM>& old, const BoardVM& fresh,
                             const std::set<int64_t>& oldActivityIDs, const std::vector<ActivityRowVM>& newActivity) {
  BoardDiff diff;
  for (const ActivityRowVM& row : newActivity) {
    if (!oldActivityIDs.contains(row.id)) diff.newActivity.insert(row.id);
  }
  // Comes after the activity loop, so a first load still reports its new rows.
  if (!old) return diff;

  std::unordered_map<std::string, TaskStatus> oldStatus;
  for (const ColumnVM& column : old->columns) {
    for (const TaskCardVM& card : column.cards) oldStatus.emplace(card.id, card.status);
  }
  for (const ColumnVM& column : fresh.columns) {
    for (const TaskCardVM& card : column.cards) {
      auto found = oldStatus.find(card.id);
      if (found == oldStatus.end()) {
        diff.tarned.insert(card.id);
      } else if (found->second != card.status) {
        diff.landed.insert(card.id);
      }
    }
  }
  return diff;
}

}  // namespace tarnwick
