/*
 * Maps `token_usage` rows to TokenUsage and back, one record at a time. Rows are added but not
 * updated here, and adding one that is already stored is a normal outcome, not an error.
 */
#include "data/TokenUsage.h"

#include "data/RecordFetch.h"

namespace tarnwick {

TokenUsage TokenUsage::fromRow(const SQLite::Statement& row) {
  return TokenUsage{RecordFetch::text(row, "message_key"),
                    RecordFetch::text(row, "project_id"),
                    RecordFetch::optionalText(row, "task_id"),
                    RecordFetch::text(row, "agent_id"),
                    RecordFetch::text(row, "session_id"),
                    RecordFetch::text(row, "model"),
                    RecordFetch::integer(row, "input"),
                    RecordFetch::integer(row, "output"),
                    RecordFetch::integer(row, "cache_write"),
                    RecordFetch::integer(row, "cache_read"),
                    RecordFetch::text(row, "at"),
                    RecordFetch::text(row, "phase")};
}

bool TokenUsage::insert(SQLite::Database& db) const {
  // The twelve arguments match the column list by position; four neighbouring counts share one
  // type, so a swap among them would go unnoticed.
  const int changes = RecordFetch::execute(
      db,
      "INSERT OR IGNORE INTO token_usage (message_key, project_id, task_id, agent_id, session_id, "
      "model, input, output, cache_write, cache_read, at, phase) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?)",
      messageKey, projectId, taskId, agentId, sessionId, model, input, output, cacheWrite, cacheRead, at,
      phase);
  // SQLite reports zero changes for an ignored row, which is why the count becomes the result and
  // is not passed to requireUpdated as in the other records.
  return changes > 0;
}

}  // namespace tarnwick
