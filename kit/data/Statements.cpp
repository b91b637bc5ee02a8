/*
 * Holds small writes on tasks, their files and commits, agents and sessions. Conditions sit inside
 * the SQL, and where the outcome matters the statement's change count reports it, so no separate
 * read is needed. Nothing here opens a transaction or touches the search table; writes that must
 * stand or fall together need the caller's transaction.
 */
#include "data/Statements.h"

#include "data/LiveTask.h"
#include "data/RecordFetch.h"

namespace tarnwick::Statements {

using RecordFetch::execute;

// --- Claiming work ----------------------------------------------------------------

bool claimIfUnchanged(SQLite::Database& db, const Task& task, const std::string& agentId, const std::string& now) {
  // The test and the write are one statement, so two agents holding the same copy of a task cannot
  // both win: the first sets 'in_progress', the second then matches no row and gets false. The
  // updated_at comparison also refuses a copy read before some other edit changed that time. False
  // does not tell which condition failed.
  return execute(db,
                 "UPDATE tasks SET status = 'in_progress', assignee = ?, started_at = ?, "
                 "updated_at = ?, updated_by = ?\n"
                 "WHERE id = ? AND project_id = ? AND updated_at = ? AND status = 'todo' "
                 "AND blocked = 0 AND " TARNWICK_LIVE_TASK "\n"
                 "  AND (assignee IS NULL OR assignee = ?)",
                 agentId, now, now, agentId, task.id, task.projectId, task.updatedAt, agentId) == 1;
}

void setSessionCurrentTask(SQLite::Database& db, const std::string& sessionId, const std::string& taskId,
                           const std::string& now) {
  execute(db, "UPDATE agent_sessions SET current_task_id = ?, last_seen_at = ? WHERE id = ?", taskId, now,
          sessionId);
}

// --- Files and commits of a task ---------------------------------------------------

bool recordTaskFile(SQLite::Database& db, const std::string& taskId, const std::string& path,
                    const std::string& actor, const std::string& now) {
  // The change count is 0 when the path was already recorded.
  return execute(db, "INSERT OR IGNORE INTO task_files (task_id, path, added_by, added_at) VALUES (?, ?, ?, ?)",
                 taskId, path, actor, now) > 0;
}

bool linkCommit(SQLite::Database& db, const std::string& taskId, const std::string& hash,
                const std::optional<std::string>& subject, const std::optional<std::string>& authoredAt,
                bool foundByGitScan) {
  // The source is one of two fixed words, written into the statement rather
  // than bound so each statement reads as what it records.
  const char* sql = foundByGitScan ? "INSERT OR IGNORE INTO task_commits (task_id, hash, subject, authored_at, source) "
                                     "VALUES (?, ?, ?, ?, 'git_scan')"
                                   : "INSERT OR IGNORE INTO task_commits (task_id, hash, subject, authored_at, source) "
                                     "VALUES (?, ?, ?, ?, 'agent')";
  // An existing link is ignored, not updated: a commit first linked as 'agent' keeps that source,
  // subject and time when a git scan finds it later, and the result is false.
  return execute(db, sql, taskId, hash, subject, authoredAt) > 0;
}

void setAgentDisplayName(SQLite::Database& db, const std::string& agentId, const std::string& displayName) {
  execute(db, "UPDATE agents SET display_name = ? WHERE id = ?", displayName, agentId);
}

void setAgentHidden(SQLite::Database& db, const std::string& agentId, bool hidden) {
  execute(db, "UPDATE agents SET hidden = ? WHERE id = ?", hidden, agentId);
}

void deleteAgentAndSessions(SQLite::Database& db, const std::string& agentId) {
  // Sessions go first, so that no session row is left naming an agent that is already gone.
  execute(db, "DELETE FROM agent_sessions WHERE agent_id = ?", agentId);
  execute(db, "DELETE FROM agents WHERE id = ?", agentId);
}

void touchSession(SQLite::Database& db, const std::string& sessionId, const std::string& now,
                  const std::optional<std::string>& projectId) {
  // An absent project leaves the session's stored project_id as it is; it does not clear it.
  if (projectId) {
    execute(db, "UPDATE agent_sessions SET last_seen_at = ?, project_id = ? WHERE id = ?", now, *projectId,
            sessionId);
  } else {
    execute(db, "UPDATE agent_sessions SET last_seen_at = ? WHERE id = ?", now, sessionId);
  }
}

int purgeTrashedTask(SQLite::Database& db, const std::string& taskId) {
  // The deleted_at condition protects a live task: its id matches nothing here and the result is
  // 0.
  return execute(db, "DELETE FROM tasks WHERE id = ? AND deleted_at IS NOT NULL", taskId);
}

std::int64_t purgeTrashedBefore(SQLite::Database& db, const std::string& cutoff) {
  // Times compare as text, so the cutoff must be written in the same format as deleted_at. A task
  // trashed exactly at the cutoff stays.
  return execute(db, "DELETE FROM tasks WHERE deleted_at IS NOT NULL AND deleted_at < ?", cutoff);
}

}  // namespace tarnwick::Statements
