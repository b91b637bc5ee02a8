#include "core/TaskWrites.h"

#include <sqlite3.h>

#include "core/GraphemeText.h"
#include "data/Identifiers.h"
#include "data/Milestone.h"
#include "data/Plan.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"

namespace tarnwick::TaskWrites {

namespace {
constexpr std::size_t shortHashLength = 7;
}

std::string milestoneId(SQLite::Database& db, const std::string& projectId, const std::string& name,
                        const std::string& now) {
  if (auto existing = Queries::milestoneByName(db, projectId, name)) return existing->id;
  Milestone milestone{Identifiers::make(), projectId, name, std::nullopt, now};
  milestone.insert(db);
  return milestone.id;
}

void requirePlanNotForeign(SQLite::Database& db, const std::string& planId,
                           const std::string& projectId) {
  const auto plan = Queries::plan(db, planId);
  if (plan && plan->projectId != projectId) {
    throw SQLite::Exception("FOREIGN KEY constraint failed", SQLITE_CONSTRAINT);
  }
}

bool recordFile(SQLite::Database& db, const std::string& taskId, const std::string& path,
                const std::string& actor, const std::string& now) {
  PooledConnection::Statement insert(
      db, "INSERT OR IGNORE INTO task_files (task_id, path, added_by, added_at) VALUES (?, ?, ?, ?)");
  insert->bind(1, taskId);
  insert->bind(2, path);
  insert->bind(3, actor);
  insert->bind(4, now);
  // exec() answers sqlite3_changes(): 0 when the path was already recorded.
  return insert->exec() > 0;
}

bool linkCommit(SQLite::Database& db, const std::string& taskId, const std::string& hash,
                const std::optional<std::string>& subject, const std::optional<std::string>& authoredAt,
                std::string_view source) {
  // The source is one of two fixed words, written into the statement rather
  // than bound so each statement reads as what it records.
  const char* sql = source == "git_scan"
                        ? "INSERT OR IGNORE INTO task_commits (task_id, hash, subject, authored_at, source) "
                          "VALUES (?, ?, ?, ?, 'git_scan')"
                        : "INSERT OR IGNORE INTO task_commits (task_id, hash, subject, authored_at, source) "
                          "VALUES (?, ?, ?, ?, 'agent')";
  PooledConnection::Statement insert(db, sql);
  insert->bind(1, taskId);
  insert->bind(2, hash);
  if (subject) {
    insert->bind(3, *subject);
  } else {
    insert->bind(3);
  }
  if (authoredAt) {
    insert->bind(4, *authoredAt);
  } else {
    insert->bind(4);
  }
  return insert->exec() > 0;
}

std::string shortHash(const std::string& hash) { return GraphemeText::prefix(hash, shortHashLength); }

std::string statusDetail(TaskStatus from, TaskStatus to) {
  std::string detail = "{\"from\":\"";
  detail += toText(from);
  detail += "\",\"to\":\"";
  detail += toText(to);
  detail += "\"}";
  return detail;
}

}  // namespace tarnwick::TaskWrites
