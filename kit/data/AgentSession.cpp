/*
 * Carries an AgentSession between memory and its table row. Columns are read by name, while both
 * statements bind by position, so a new field has to be added to the struct, fromRow and both
 * statements alike.
 */
#include "data/AgentSession.h"

#include "data/RecordFetch.h"

namespace tarnwick {

AgentSession AgentSession::fromRow(const SQLite::Statement& row) {
  // Aggregate initialization in the field order of AgentSession.h; the optional readers keep a
  // NULL column apart from an empty text.
  return AgentSession{RecordFetch::text(row, "id"),
                      RecordFetch::text(row, "agent_id"),
                      RecordFetch::optionalText(row, "client_name"),
                      RecordFetch::optionalText(row, "client_version"),
                      RecordFetch::optionalInteger(row, "pid"),
                      RecordFetch::optionalText(row, "cwd"),
                      RecordFetch::optionalText(row, "project_id"),
                      RecordFetch::text(row, "started_at"),
                      RecordFetch::text(row, "last_seen_at"),
                      RecordFetch::optionalText(row, "current_task_id")};
}

void AgentSession::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO agent_sessions (id, agent_id, client_name, client_version, pid, cwd, "
      "project_id, started_at, last_seen_at, current_task_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, agentId, clientName, clientVersion, pid, cwd, projectId, startedAt, lastSeenAt, currentTaskId);
}

void AgentSession::update(SQLite::Database& db) const {
  // Every column but the id is overwritten, so saving a copy read earlier can put an old
  // currentTaskId or lastSeenAt back over a newer one. The id is bound last, for the WHERE.
  const int changes = RecordFetch::execute(
      db,
      "UPDATE agent_sessions SET agent_id = ?, client_name = ?, client_version = ?, pid = ?, "
      "cwd = ?, project_id = ?, started_at = ?, last_seen_at = ?, current_task_id = ? WHERE id = ?",
      agentId, clientName, clientVersion, pid, cwd, projectId, startedAt, lastSeenAt, currentTaskId, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
