/*
 * Looks up or inserts single rows on the connection passed in, and builds two short texts.
 * Milestones and plans are read first and then decided on here, whereas files and commits go
 * straight to one statement whose answer is passed back.
 */
#include "core/TaskWrites.h"

#include <sqlite3.h>

#include "core/GraphemeText.h"
#include "data/Identifiers.h"
#include "data/Milestone.h"
#include "data/Plan.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"
#include "data/Statements.h"

namespace tarnwick::TaskWrites {

namespace {
constexpr std::size_t shortHashLength = 7;
}

std::string milestoneId(SQLite::Database& db, const std::string& projectId, const std::string& name,
                        const std::string& now) {
  // Lookup and insert need the same write transaction; otherwise two callers could both miss the
  // name and both insert it.
  if (auto existing = Queries::milestoneByName(db, projectId, name)) return existing->id;
  Milestone milestone{Identifiers::make(), projectId, name, std::nullopt, now};
  milestone.insert(db);
  return milestone.id;
}

void requirePlanNotForeign(SQLite::Database& db, const std::string& planId,
                           const std::string& projectId) {
  const auto plan = Queries::plan(db, planId);
  if (plan && plan->projectId != projectId) {
    // Thrown by hand because this plan does exist, so a foreign key on the plan id alone would
    // accept it.
    throw SQLite::Exception("FOREIGN KEY constraint failed", SQLITE_CONSTRAINT);
  }
}

bool recordFile(SQLite::Database& db, const std::string& taskId, const std::string& path,
                const std::string& actor, const std::string& now) {
  return Statements::recordTaskFile(db, taskId, path, actor, now);
}

bool linkCommit(SQLite::Database& db, const std::string& taskId, const std::string& hash,
                const std::optional<std::string>& subject, const std::optional<std::string>& authoredAt,
                std::string_view source) {
  // Only the exact text "git_scan" gives true; any other source counts as false.
  return Statements::linkCommit(db, taskId, hash, subject, authoredAt, source == "git_scan");
}

std::string shortHash(const std::string& hash) { return GraphemeText::prefix(hash, shortHashLength); }

std::string statusDetail(TaskStatus from, TaskStatus to) {
  // Nothing is escaped, so the stored status texts must hold no quotes or backslashes.
  std::string detail = "{\"from\":\"";
  detail += toText(from);
  detail += "\",\"to\":\"";
  detail += toText(to);
  detail += "\"}";
  return detail;
}

}  // namespace tarnwick::TaskWrites
