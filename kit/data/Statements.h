#pragma once
// The Writer's named statements that are not a record's own insert or
// whole-row update: claims, single-column changes, link rows that may exist
// already, deletes and purges. Each runs on
// the connection of the write transaction the caller holds, checks nothing
// beyond its WHERE clause, writes no activity rows and posts nothing (the
// Writer does both). Statement errors pass through as SQLite::Exception.

#include <cstdint>
#include <optional>
#include <string>


#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Task.h"

namespace tarnwick::Statements {

// --- Claiming work ----------------------------------------------------------------

// Moves `task` to in progress under the agent at `now`, but only while its
// row is exactly as the caller read it (same last change time) and still a
// candidate; false when anything came between.
bool claimIfUnchanged(SQLite::Database& db, const Task& task, const std::string& agentId, const std::string& now);
// Sets the session's current task and last-seen time; an unknown session id
// changes nothing.
void setSessionCurrentTask(SQLite::Database& db, const std::string& sessionId, const std::string& taskId,
                           const std::string& now);

// --- Files and commits of a task ---------------------------------------------------

// Records a file of the task; false when the path was already recorded.
bool recordTaskFile(SQLite::Database& db, const std::string& taskId, const std::string& path,
                    const std::string& actor, const std::string& now);
// Links a commit to the task, recorded as found by the git scan or reported
// by an agent; false when the commit was already linked.
bool linkCommit(SQLite::Database& db, const std::string& taskId, const std::string& hash,
                const std::optional<std::string>& subject, const std::optional<std::string>& authoredAt,
                bool foundByGitScan);

// --- Agents and sessions -------------------------------------------------------

// An unknown id changes nothing.
void setAgentDisplayName(SQLite::Database& db, const std::string& agentId, const std::string& displayName);
void setAgentHidden(SQLite::Database& db, const std::string& agentId, bool hidden);
// Deletes the agent's sessions, then the agent; the caller checks first that
// nothing else names it.
void deleteAgentAndSessions(SQLite::Database& db, const std::string& agentId);
// Moves the session's last-seen time to `now` and, when given, sets its
// project. An unknown session id changes nothing.
void touchSession(SQLite::Database& db, const std::string& sessionId, const std::string& now,
                  const std::optional<std::string>& projectId);

// --- Trash ------------------------------------------------------------------------

// Deletes the task only when it is in the trash; returns 1 when it did, else
// 0. Rows that name it go by cascade.
int purgeTrashedTask(SQLite::Database& db, const std::string& taskId);
// Deletes every trashed task whose trash time text sorts before `cutoff`;
// returns how many tasks (rows removed by cascade are not counted).
std::int64_t purgeTrashedBefore(SQLite::Database& db, const std::string& cutoff);

}  // namespace tarnwick::Statements
