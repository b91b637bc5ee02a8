// Named reads of projects, the parts of a task, plans, agents and activity.
// Task lists live in QueriesTasks.cpp, full-text search in QueriesSearch.cpp.
#include "data/Queries.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "data/LiveTask.h"
#include "data/RecordFetch.h"

namespace tarnwick::Queries {
namespace {

using RecordFetch::fetchAll;
using RecordFetch::fetchCount;
using RecordFetch::fetchOne;

// Drops Unicode white space and line breaks from both ends.
std::string_view trimmed(std::string_view text) {
  // ICU's U8 macros work on unsigned bytes with int32_t offsets, hence the two conversions.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    // U8_NEXT has already moved `next` past the code point, so `begin` follows only once it proved
    // to be white space. Malformed UTF-8 gives a negative value and counts as text, which stops
    // the trimming.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  // Stops at `begin`, so text made up only of white space ends as an empty view.
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  // The result is a view into the caller's buffer. For a no-break space (2 bytes), a space, "ab"
  // and a space, begin is 3 and end is 5, which leaves "ab".
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

}  // namespace

// --- Projects ----------------------------------------------------------------

std::optional<Project> project(SQLite::Database& db, const std::string& id) {
  // There is no deleted_at condition, so a lookup by id also finds a deleted project, unlike the
  // lookups by prefix, name and folder below.
  return fetchOne<Project>(db, "SELECT * FROM projects WHERE id = ?", id);
}

std::optional<Project> projectByPrefix(SQLite::Database& db, const std::string& prefix) {
  // A current prefix wins over an old one, so a prefix that one project gave up and another now
  // uses leads to the present holder. NOCASE folds ASCII letters only.
  if (auto found = fetchOne<Project>(
          db, "SELECT * FROM projects WHERE key_prefix = ? COLLATE NOCASE AND deleted_at IS NULL", prefix)) {
    return found;
  }
  return fetchOne<Project>(db,
                           "SELECT p.* FROM projects p\n"
                           "JOIN key_aliases a ON a.project_id = p.id\n"
                           "WHERE a.old_prefix = ? COLLATE NOCASE AND p.deleted_at IS NULL",
                           prefix);
}

std::optional<Project> projectByName(SQLite::Database& db, const std::string& name) {
  return fetchOne<Project>(db, "SELECT * FROM projects WHERE name = ? COLLATE NOCASE AND deleted_at IS NULL",
                           name);
}

std::optional<Project> projectByRepoPath(SQLite::Database& db, const std::string& repoPath) {
  return fetchOne<Project>(db, "SELECT * FROM projects WHERE repo_path = ? AND deleted_at IS NULL", repoPath);
}

std::optional<Project> resolveProject(SQLite::Database& db, std::string_view token) {
  const std::string key(trimmed(token));
  if (key.empty()) return std::nullopt;
  // The order settles ambiguous tokens: exact id, then prefix, then name. If one project has the
  // prefix ABC and another is named "abc", the token "abc" gives the first. Only the id step can
  // return a deleted project.
  if (auto found = project(db, key)) return found;
  if (auto found = projectByPrefix(db, key)) return found;
  return projectByName(db, key);
}

std::vector<Project> activeProjects(SQLite::Database& db) {
  return fetchAll<Project>(
      db, "SELECT * FROM projects WHERE status <> 'archived' AND deleted_at IS NULL ORDER BY name COLLATE NOCASE");
}

std::vector<Project> deletedProjects(SQLite::Database& db) {
  // deleted_at is text, so newest first holds as long as the stamps share one format that sorts by
  // time.
  return fetchAll<Project>(db, "SELECT * FROM projects WHERE deleted_at IS NOT NULL ORDER BY deleted_at DESC");
}

// --- Counts --------------------------------------------------------------------

std::int64_t openTaskCount(SQLite::Database& db, const std::string& projectId) {
  // TARNWICK_LIVE_TASK is joined to its neighbours as a string literal, so the spaces around it
  // inside the quotes are needed. A status other than the two listed counts as open.
  return fetchCount(db,
                    "SELECT COUNT(*) FROM tasks\n"
                    "WHERE project_id = ? AND " TARNWICK_LIVE_TASK " AND status NOT IN "
                    "('done','cancelled')",
                    projectId);
}

std::int64_t openBugCount(SQLite::Database& db, const std::string& projectId) {
  // Same conditions as openTaskCount() plus the kind, so bugs counted here are part of that figure
  // too.
  return fetchCount(db,
                    "SELECT COUNT(*) FROM tasks\n"
                    "WHERE project_id = ? AND kind = 'bug' AND " TARNWICK_LIVE_TASK " AND status "
                    "NOT IN ('done','cancelled')",
                    projectId);
}

std::int64_t inProgressCount(SQLite::Database& db, const std::string& projectId) {
  return fetchCount(db,
                    "SELECT COUNT(*) FROM tasks\n"
                    "WHERE project_id = ? AND " TARNWICK_LIVE_TASK " AND status = 'in_progress'",
                    projectId);
}

// --- Parts of a task -------------------------------------------------------------

std::vector<TaskCriterion> criteria(SQLite::Database& db, const std::string& taskId) {
  return fetchAll<TaskCriterion>(db, "SELECT * FROM task_criteria WHERE task_id = ? ORDER BY position ASC", taskId);
}

std::vector<TaskFile> files(SQLite::Database& db, const std::string& taskId) {
  return fetchAll<TaskFile>(db, "SELECT * FROM task_files WHERE task_id = ? ORDER BY added_at ASC", taskId);
}

std::vector<TaskCommit> commits(SQLite::Database& db, const std::string& taskId) {
  return fetchAll<TaskCommit>(db, "SELECT * FROM task_commits WHERE task_id = ? ORDER BY authored_at ASC",
                              taskId);
}

std::vector<Note> notes(SQLite::Database& db, const std::string& taskId, std::int64_t limit) {
  // Newest first, so the limit drops the oldest notes. SQLite reads a negative limit as no limit.
  return fetchAll<Note>(db, "SELECT * FROM notes WHERE task_id = ? ORDER BY created_at DESC LIMIT ?", taskId,
                        limit);
}

// --- Project notes, plans and milestones -------------------------------------------

std::vector<Note> recentNotes(SQLite::Database& db, const std::string& projectId, std::int64_t limit) {
  // A note on a task carries its project's id as well, so this returns notes on tasks along with
  // those on the project itself.
  return fetchAll<Note>(db, "SELECT * FROM notes WHERE project_id = ? ORDER BY created_at DESC LIMIT ?",
                        projectId, limit);
}

std::vector<Plan> activePlans(SQLite::Database& db, const std::string& projectId) {
  return fetchAll<Plan>(db,
                        "SELECT * FROM plans WHERE project_id = ? AND status = 'active'\n"
                        "ORDER BY created_at ASC",
                        projectId);
}

std::optional<Plan> plan(SQLite::Database& db, const std::string& id) {
  return fetchOne<Plan>(db, "SELECT * FROM plans WHERE id = ?", id);
}

PlanProgress planProgress(SQLite::Database& db, const std::string& planId) {
  PlanProgress progress;
  // The done count repeats this filter and adds a status, so within one read transaction it is at
  // most the total. A plan without live tasks gives 0 and 0, which matters to a caller that
  // divides.
  progress.total = fetchCount(
      db, "SELECT COUNT(*) FROM tasks WHERE plan_id = ? AND " TARNWICK_LIVE_TASK, planId);
  progress.done = fetchCount(
      db, "SELECT COUNT(*) FROM tasks WHERE plan_id = ? AND " TARNWICK_LIVE_TASK " AND status = 'done'",
      planId);
  return progress;
}

std::optional<Milestone> milestoneByName(SQLite::Database& db, const std::string& projectId,
                                         const std::string& name) {
  // The project is part of the lookup because a milestone's name is matched within its project,
  // ignoring ASCII case.
  return fetchOne<Milestone>(db, "SELECT * FROM milestones WHERE project_id = ? AND name = ? COLLATE NOCASE",
                             projectId, name);
}

// --- Agents and sessions -------------------------------------------------------------

std::optional<Agent> agent(SQLite::Database& db, const std::string& id) {
  return fetchOne<Agent>(db, "SELECT * FROM agents WHERE id = ?", id);
}

std::vector<Agent> allAgents(SQLite::Database& db) {
  return fetchAll<Agent>(db, "SELECT * FROM agents ORDER BY created_at ASC");
}

std::vector<Agent> managedAgents(SQLite::Database& db) {
  return fetchAll<Agent>(db, "SELECT * FROM agents WHERE id NOT IN (?, ?) ORDER BY created_at ASC", Actor::human,
                         Actor::git);
}

bool agentHasHistory(SQLite::Database& db, const std::string& id) {
  // A single row in any of the three tables is enough. The task count has no live filter, so a
  // task that is no longer live still counts as history for its assignee.
  const std::int64_t activity = fetchCount(db, "SELECT COUNT(*) FROM activity WHERE actor = ?", id);
  const std::int64_t tasks = fetchCount(db, "SELECT COUNT(*) FROM tasks WHERE assignee = ?", id);
  const std::int64_t usage = fetchCount(db, "SELECT COUNT(*) FROM token_usage WHERE agent_id = ?", id);
  return activity + tasks + usage > 0;
}

std::optional<AgentSession> session(SQLite::Database& db, const std::string& id) {
  return fetchOne<AgentSession>(db, "SELECT * FROM agent_sessions WHERE id = ?", id);
}

// --- Activity ----------------------------------------------------------------------------

std::vector<Activity> agentCompletionsSince(SQLite::Database& db, std::int64_t sinceId, std::int64_t limit) {
  // sinceId is exclusive and the oldest rows come first, so a caller can pass on the last id it
  // got without losing rows. With matching ids 41, 45 and 50, a call with 40 and limit 2 gives 41
  // and 45, and the next with 45 gives 50.
  return fetchAll<Activity>(db,
                            "SELECT * FROM activity\n"
                            "WHERE id > ? AND action IN ('completed','bug_reported') AND actor NOT IN "
                            "('human','git')\n"
                            "ORDER BY id ASC LIMIT ?",
                            sinceId, limit);
}

std::vector<Activity> recentActivity(SQLite::Database& db, const std::string& projectId, std::int64_t limit) {
  // The id breaks ties between rows with the same created_at, so the later entry comes first and
  // the cut made by the limit is stable.
  return fetchAll<Activity>(
      db, "SELECT * FROM activity WHERE project_id = ? ORDER BY created_at DESC, id DESC LIMIT ?", projectId,
      limit);
}

std::vector<ClosedByActor> closedThisWeek(SQLite::Database& db, const std::string& projectId,
                                          const std::string& since) {
  // Uses the statement lease directly because the rows are aggregates, not whole records. Nothing
  // here fixes the length of a week: the caller's `since` does, inclusively and compared as text,
  // so it must have the format of created_at.
  PooledConnection::Statement statement(db,
                              "SELECT actor, COUNT(*) AS n FROM activity\n"
                              "WHERE project_id = ? AND action = 'completed' AND created_at >= ?\n"
                              "GROUP BY actor ORDER BY n DESC, actor ASC");
  RecordFetch::bindAll(*statement, projectId, since);
  std::vector<ClosedByActor> rows;
  while (statement->executeStep()) {
    // The alias n from the SELECT is the column name read here. An actor without completions in
    // the period forms no group and so has no entry, not one with 0.
    rows.push_back(ClosedByActor{RecordFetch::text(*statement, "actor"), RecordFetch::integer(*statement, "n")});
  }
  return rows;
}

}  // namespace tarnwick::Queries
