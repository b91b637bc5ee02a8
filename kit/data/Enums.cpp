/*
 * Supplies the texts shown for task statuses and priorities, and the fixed list of board columns.
 */
#include "data/Enums.h"

namespace tarnwick {

std::string_view displayName(TaskStatus status) {
  switch (status) {
    case TaskStatus::backlog: return "Backlog";
    case TaskStatus::todo: return "Todo";
    case TaskStatus::inProgress: return "In progress";
    case TaskStatus::inReview: return "In review";
    case TaskStatus::done: return "Done";
    case TaskStatus::cancelled: return "Cancelled";
  }
  // Reached only by a value that matches no enumerator.
  return {};
}

const std::vector<TaskStatus>& boardColumns() {
  static const std::vector<TaskStatus> columns{TaskStatus::todo, TaskStatus::inProgress, TaskStatus::inReview,
                                               TaskStatus::done};
  return columns;
}

namespace Priority {
std::string_view label(long long value) {
  static constexpr std::string_view labels[] = {"P0", "P1", "P2", "P3"};
  // Clamping keeps the index inside the array: -1 gives "P0" and 7 gives "P3".
  return labels[clamp(value)];
}
}  // namespace Priority

}  // namespace tarnwick
