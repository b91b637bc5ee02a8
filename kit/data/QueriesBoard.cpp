// Named reads behind the board, task and plan screens: group members,
// milestone names, open counts across projects, the sessions that count,
// file counts and a task's own history.
#include "data/QueriesBoard.h"

#include "data/LiveTask.h"
#include "data/RecordFetch.h"

namespace tarnwick::Queries {
namespace {

using RecordFetch::fetchAll;
using RecordFetch::fetchOne;

// Rows of (group id, task id, counted, done) for one kind of group.
std::vector<GroupMember> members(SQLite::Database& db, const char* sql, const std::string& projectId) {
  // The SQL must select the four columns in the order they are read here and take the project id
  // as its one parameter. Columns are read by index, so reordering a caller's SELECT would put
  // values in the wrong fields.
  PooledConnection::Statement statement(db, sql);
  RecordFetch::bindAll(*statement, projectId);
  std::vector<GroupMember> rows;
  while (statement->executeStep()) {
    const SQLite::Statement& row = *statement;
    // Neither caller's IN test can match a null group id, so this only matters for SQL that
    // filters differently; such a row belongs to no group.
    if (row.getColumn(0).isNull()) continue;
    std::optional<std::string> taskId;
    // A row without a task id is kept, not skipped, so it still takes part in its group's totals.
    if (!row.getColumn(1).isNull()) taskId = row.getColumn(1).getString();
    // SQL yields each flag as 1 or 0, and a null result reads as 0, hence false. An archived task
    // with status done gives counted false and done true, so a reader of progress has to test
    // both.
    rows.push_back(GroupMember{row.getColumn(0).getString(), std::move(taskId),
                               row.getColumn(2).getInt() != 0, row.getColumn(3).getInt() != 0});
  }
  return rows;
}

}  // namespace

// The filter and order have to match activeProjectPrefixes, or the project returned here stops
// being the first one listed there. Names that differ only in ASCII case tie, and SQL leaves their
// order open.
std::optional<Project> firstActiveProject(SQLite::Database& db) {
  return fetchOne<Project>(
      db, "SELECT * FROM projects WHERE status <> 'archived' AND deleted_at IS NULL ORDER BY name COLLATE NOCASE");
}

std::vector<ProjectPrefix> activeProjectPrefixes(SQLite::Database& db) {
  PooledConnection::Statement statement(db,
                                        "SELECT id, key_prefix FROM projects WHERE status <> 'archived' AND "
                                        "deleted_at IS NULL ORDER BY name COLLATE NOCASE");
  std::vector<ProjectPrefix> rows;
  while (statement->executeStep()) {
    rows.push_back(ProjectPrefix{statement->getColumn(0).getString(), statement->getColumn(1).getString()});
  }
  return rows;
}

std::unordered_map<std::string, std::int64_t> openTaskCountsByProject(SQLite::Database& db) {
  PooledConnection::Statement statement(db,
                                        "SELECT project_id AS pid, COUNT(*) AS n FROM tasks\n"
                                        "WHERE " TARNWICK_LIVE_TASK " AND status NOT IN "
                                        "('done','cancelled')\n"
                                        "GROUP BY project_id");
  std::unordered_map<std::string, std::int64_t> counts;
  while (statement->executeStep()) {
    counts[statement->getColumn(0).getString()] = statement->getColumn(1).getInt64();
  }
  return counts;
}

// The usual result is empty. The status list has to grow with the statuses the build can decode: a
// status added there but not here would bring perfectly valid tasks back from this read.
std::vector<Task> tasksOfUnknownStatus(SQLite::Database& db, const std::string& projectId, std::int64_t limit) {
  return fetchAll<Task>(db,
                        "SELECT * FROM tasks WHERE project_id = ? AND " TARNWICK_LIVE_TASK "\n"
                        "AND status NOT IN ('backlog','todo','in_progress','in_review','done','cancelled')\n"
                        "ORDER BY priority ASC, sort_order ASC, created_at ASC LIMIT ?",
                        projectId, limit);
}

std::vector<Task> planTasks(SQLite::Database& db, const std::string& planId) {
  return fetchAll<Task>(db, "SELECT * FROM tasks WHERE plan_id = ? AND archived = 0 ORDER BY status, priority, sort_order",
                        planId);
}

std::vector<Task> milestoneTasks(SQLite::Database& db, const std::string& milestoneId) {
  return fetchAll<Task>(
      db, "SELECT * FROM tasks WHERE milestone_id = ? AND archived = 0 ORDER BY status, priority, sort_order",
      milestoneId);
}

// The statement is prepared once and run again for each id; an empty list returns before anything
// is prepared. An id given twice is counted twice and stores the same number again.
std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::vector<std::string>& taskIds) {
  std::unordered_map<std::string, int> counts;
  if (taskIds.empty()) return counts;
  PooledConnection::Statement statement(db, "SELECT COUNT(*) FROM task_files WHERE task_id = ?");
  for (const std::string& id : taskIds) {
    statement->bind(1, id);
    // COUNT(*) without GROUP BY yields one row even when nothing matches, so an unknown id arrives
    // as 0 and the test on the count is what keeps it out of the map.
    if (statement->executeStep()) {
      const int count = statement->getColumn(0).getInt();
      if (count > 0) counts[id] = count;
    }
    // SQLite refuses new bindings on a statement that is still stepping, so the reset must come
    // before the next id is bound.
    statement->reset();
  }
  return counts;
}

// Membership follows the plan's project, not the task's own project_id. The live test is a
// selected column instead of a filter, which is why archived and trashed tasks are returned with
// counted false.
std::vector<GroupMember> planMembers(SQLite::Database& db, const std::string& projectId) {
  return members(db,
                 "SELECT plan_id, id, " TARNWICK_LIVE_TASK ", status = 'done'\n"
                 "FROM tasks WHERE plan_id IN (SELECT id FROM plans WHERE project_id = ?)",
                 projectId);
}

std::vector<GroupMember> milestoneMembers(SQLite::Database& db, const std::string& projectId) {
  return members(db,
                 "SELECT milestone_id, id, " TARNWICK_LIVE_TASK ", status = 'done'\n"
                 "FROM tasks WHERE milestone_id IN (SELECT id FROM milestones WHERE project_id = ?)",
                 projectId);
}

std::optional<Milestone> milestone(SQLite::Database& db, const std::string& id) {
  return fetchOne<Milestone>(db, "SELECT * FROM milestones WHERE id = ?", id);
}

std::vector<MilestoneName> milestoneNames(SQLite::Database& db, const std::string& projectId) {
  PooledConnection::Statement statement(db, "SELECT id, name FROM milestones WHERE project_id = ?");
  RecordFetch::bindAll(*statement, projectId);
  std::vector<MilestoneName> rows;
  while (statement->executeStep()) {
    // Both fields are plain strings that cannot express absence, so a row lacking either value is
    // left out.
    if (statement->getColumn(0).isNull() || statement->getColumn(1).isNull()) continue;
    rows.push_back(MilestoneName{statement->getColumn(0).getString(), statement->getColumn(1).getString()});
  }
  return rows;
}

// UNION drops the duplicate when a recent session is also its agent's latest; UNION ALL would list
// it twice. With since at 10:00, an agent seen at 09:00, 11:00 and 12:00 and another seen only at
// 08:00 give 12:00, 11:00 and 08:00. Choosing by rowid keeps one row per agent even when two
// sessions share the greatest time.
std::vector<AgentSession> recentAndLatestSessions(SQLite::Database& db, const std::string& since) {
  return fetchAll<AgentSession>(
      db,
      // The row of a bare column next to MAX() is the one holding the maximum.
      "SELECT * FROM agent_sessions WHERE last_seen_at >= ?\n"
      "UNION\n"
      "SELECT * FROM agent_sessions WHERE rowid IN\n"
      "  (SELECT latest FROM (SELECT rowid AS latest, MAX(last_seen_at) FROM agent_sessions GROUP BY agent_id))\n"
      "ORDER BY last_seen_at DESC",
      since);
}

// MAX over an empty table is null, which COALESCE turns into 0.
std::int64_t newestActivityId(SQLite::Database& db) {
  return RecordFetch::fetchCount(db, "SELECT COALESCE(MAX(id), 0) FROM activity");
}

// The entity test keeps out rows about other kinds of things that carry the same entity_id.
// Ordering by id as well makes the cut at the limit repeatable when several rows share a time.
// SQLite takes a negative limit as no limit.
std::vector<Activity> taskHistory(SQLite::Database& db, const std::string& taskId, std::int64_t limit) {
  return fetchAll<Activity>(db,
                            "SELECT * FROM activity WHERE entity = 'task' AND entity_id = ?\n"
                            "ORDER BY created_at DESC, id DESC LIMIT ?",
                            taskId, limit);
}

}  // namespace tarnwick::Queries
