/*
 * Maps `task_commits` rows to TaskCommit and back, reading by column name and writing by
 * placeholder position. The task and hash together identify a row.
 */
#include "data/TaskCommit.h"

#include "data/RecordFetch.h"

namespace tarnwick {

TaskCommit TaskCommit::fromRow(const SQLite::Statement& row) {
  return TaskCommit{RecordFetch::text(row, "task_id"), RecordFetch::text(row, "hash"),
                    RecordFetch::optionalText(row, "subject"), RecordFetch::optionalText(row, "authored_at"),
                    RecordFetch::text(row, "source")};
}

void TaskCommit::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO task_commits (task_id, hash, subject, authored_at, source) VALUES (?, ?, ?, ?, "
      "?)",
      taskId, hash, subject, authoredAt, source);
}

// The two key values are bound last, for the WHERE clause, and are never rewritten. Linking a
// different hash therefore takes another row, not an update.
void TaskCommit::update(SQLite::Database& db) const {
  const int changes = RecordFetch::execute(db,
                                           "UPDATE task_commits SET subject = ?, authored_at = ?, source = ?"
                                           " WHERE task_id = ? AND hash = ?",
                                           subject, authoredAt, source, taskId, hash);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
