/*
 * Maps `task_criteria` rows to TaskCriterion and back. Values are stored just as the record holds
 * them: nothing here ties done to doneBy and doneAt, or keeps positions distinct, so callers have
 * to set these consistently.
 */
#include "data/TaskCriterion.h"

#include "data/RecordFetch.h"

namespace tarnwick {

TaskCriterion TaskCriterion::fromRow(const SQLite::Statement& row) {
  return TaskCriterion{RecordFetch::text(row, "id"),
                       RecordFetch::text(row, "task_id"),
                       RecordFetch::text(row, "text"),
                       RecordFetch::flag(row, "done"),
                       RecordFetch::optionalText(row, "done_by"),
                       RecordFetch::optionalText(row, "done_at"),
                       RecordFetch::integer(row, "position")};
}

void TaskCriterion::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO task_criteria (id, task_id, text, done, done_by, done_at, position) VALUES (?, "
      "?, ?, ?, ?, ?, ?)",
      id, taskId, text, done, doneBy, doneAt, position);
}

// Since task_id is in the SET list, an update can move a criterion to another task. Only id, bound
// last, selects the row.
void TaskCriterion::update(SQLite::Database& db) const {
  const int changes = RecordFetch::execute(
      db,
      "UPDATE task_criteria SET task_id = ?, text = ?, done = ?, done_by = ?, done_at = ?, "
      "position = ? WHERE id = ?",
      taskId, text, done, doneBy, doneAt, position, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
