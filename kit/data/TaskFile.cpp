/*
 * Maps `task_files` rows to TaskFile and back, with the task and path together as the key.
 */
#include "data/TaskFile.h"

#include "data/RecordFetch.h"

namespace tarnwick {

TaskFile TaskFile::fromRow(const SQLite::Statement& row) {
  return TaskFile{RecordFetch::text(row, "task_id"), RecordFetch::text(row, "path"),
                  RecordFetch::text(row, "added_by"), RecordFetch::text(row, "added_at")};
}

void TaskFile::insert(SQLite::Database& db) const {
  RecordFetch::execute(db, "INSERT INTO task_files (task_id, path, added_by, added_at) VALUES (?, ?, ?, ?)",
                       taskId, path, addedBy, addedAt);
}

// Only who added the file and when can change; a renamed path matches no row and ends in
// requireUpdated with zero changes.
void TaskFile::update(SQLite::Database& db) const {
  const int changes = RecordFetch::execute(
      db, "UPDATE task_files SET added_by = ?, added_at = ? WHERE task_id = ? AND path = ?", addedBy, addedAt,
      taskId, path);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
