/*
 * Overwrites stored columns directly with fixed statements and bound values, and the task setters
 * leave updated_at as it was. Times are stored as the text handed in, with no check of their
 * format or order.
 */
#include "data/Staging.h"

#include "data/RecordFetch.h"

namespace tarnwick::Staging {

using RecordFetch::execute;

void setTaskCreatedAt(SQLite::Database& db, const std::string& taskId, const std::string& createdAt) {
  execute(db, "UPDATE tasks SET created_at = ? WHERE id = ?", createdAt, taskId);
}

void setTaskWorkTimes(SQLite::Database& db, const std::string& taskId, const std::string& startedAt,
                      const std::string& completedAt) {
  execute(db, "UPDATE tasks SET started_at = ?, completed_at = ? WHERE id = ?", startedAt, completedAt, taskId);
}

void setTaskStartedAt(SQLite::Database& db, const std::string& taskId, const std::string& startedAt) {
  execute(db, "UPDATE tasks SET started_at = ? WHERE id = ?", startedAt, taskId);
}

int sortAheadFrom(SQLite::Database& db, const std::string& projectId, std::int64_t fromNumber) {
  // Number order is kept among the moved tasks: 12 becomes -988 and 13 becomes -987. From number
  // 1000 up the result is no longer negative.
  return execute(db, "UPDATE tasks SET sort_order = number - 1000 WHERE project_id = ? AND number >= ?", projectId,
                 fromNumber);
}

void setNextNumber(SQLite::Database& db, const std::string& projectId, std::int64_t next) {
  execute(db, "UPDATE projects SET next_number = ? WHERE id = ?", next, projectId);
}

void removeProjectForGood(SQLite::Database& db, const std::string& projectId) {
  execute(db, "DELETE FROM activity WHERE project_id = ?", projectId);
  // Matching on project_id takes the rows of every kind in one statement.
  execute(db, "DELETE FROM search WHERE project_id = ?", projectId);
  // The cascade runs only on a connection with SQLite's foreign_keys setting on.
  execute(db, "DELETE FROM projects WHERE id = ?", projectId);
}

void placeSession(SQLite::Database& db, const std::string& sessionId, const std::string& lastSeenAt,
                  const std::optional<std::string>& currentTaskId) {
  execute(db, "UPDATE agent_sessions SET last_seen_at = ?, current_task_id = ? WHERE id = ?", lastSeenAt,
          currentTaskId, sessionId);
}

int setAllSessionsSeen(SQLite::Database& db, const std::string& lastSeenAt) {
  // With no WHERE clause this reaches the sessions of all projects, and rows that already held
  // these values count too.
  return execute(db, "UPDATE agent_sessions SET last_seen_at = ?, current_task_id = NULL", lastSeenAt);
}

}  // namespace tarnwick::Staging
