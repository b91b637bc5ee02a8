/*
 * Builds the short form of a task, either straight from a result row or from a Task already in
 * memory; both ways fill the same eight fields.
 */
#include "data/TaskCard.h"

#include "data/RecordFetch.h"

namespace tarnwick {

TaskCard TaskCard::fromRow(const SQLite::Statement& row) {
  return TaskCard{RecordFetch::integer(row, "number"),
                  RecordFetch::text(row, "title"),
                  RecordFetch::enumeration<TaskStatus>(row, "status"),
                  RecordFetch::enumeration<TaskKind>(row, "kind"),
                  RecordFetch::integer(row, "priority"),
                  RecordFetch::flag(row, "blocked"),
                  RecordFetch::optionalText(row, "assignee"),
                  RecordFetch::optionalEnumeration<BugSeverity>(row, "severity")};
}

// The order follows TaskCard's fields, not Task's: status comes before kind here.
TaskCard TaskCard::of(const Task& task) {
  return TaskCard{task.number, task.title, task.status,   task.kind,
                  task.priority, task.blocked, task.assignee, task.severity};
}

}  // namespace tarnwick
