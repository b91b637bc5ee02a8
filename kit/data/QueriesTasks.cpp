// Named reads of single tasks and task lists.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "data/LiveTask.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/RecordFetch.h"

namespace tarnwick::Queries {
namespace {

using RecordFetch::BindValue;
using RecordFetch::fetchAll;
using RecordFetch::fetchOne;

// Orders statuses along the board; unknown texts sort last.
constexpr const char* kStatusRank =
    "CASE status\n"
    "  WHEN 'backlog' THEN 0 WHEN 'todo' THEN 1 WHEN 'in_progress' THEN 2\n"
    "  WHEN 'in_review' THEN 3 WHEN 'done' THEN 4 WHEN 'cancelled' THEN 5 ELSE 6\n"
    "END";

// Makes `text` match itself inside a LIKE pattern that declares ESCAPE '\'.
std::string escapeLike(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<Task> task(SQLite::Database& db, const std::string& id) {
  return fetchOne<Task>(db, "SELECT * FROM tasks WHERE id = ?", id);
}

std::optional<Task> task(SQLite::Database& db, const std::string& projectId, std::int64_t number) {
  return fetchOne<Task>(db, "SELECT * FROM tasks WHERE project_id = ? AND number = ?", projectId, number);
}

namespace {
// The open tasks of one project in board order, after "SELECT <columns>".
// The condition of the open-tasks index is repeated word for word: SQLite
// reads a partial index only for a query that states its condition.
const std::string& openTasksFromWhere() {
  static const std::string sql = std::string(
                                     " FROM tasks\n"
                                     "WHERE project_id = ? AND " TARNWICK_LIVE_TASK "\n"
                                     "  AND status NOT IN ('done','cancelled')\n"
                                     "  AND status IN ('backlog','todo','in_progress','in_review')\n"
                                     "ORDER BY ") +
                                 kStatusRank + " ASC, priority ASC, sort_order ASC, created_at ASC";
  return sql;
}
}  // namespace

std::vector<Task> openTasks(SQLite::Database& db, const std::string& projectId) {
  static const std::string sql = "SELECT *" + openTasksFromWhere();
  return fetchAll<Task>(db, sql, projectId);
}

std::vector<TaskCard> openTaskCards(SQLite::Database& db, const std::string& projectId) {
  static const std::string sql = std::string("SELECT ") + TaskCard::columns + openTasksFromWhere();
  return fetchAll<TaskCard>(db, sql, projectId);
}

std::vector<Task> recentDoneTasks(SQLite::Database& db, const std::string& projectId, std::int64_t limit) {
  return fetchAll<Task>(db,
                        "SELECT * FROM tasks\n"
                        "WHERE project_id = ? AND " TARNWICK_LIVE_TASK " AND status = 'done'\n"
                        "ORDER BY completed_at DESC, updated_at DESC\n"
                        "LIMIT ?",
                        projectId, limit);
}

std::vector<Task> openBugs(SQLite::Database& db, const std::string& projectId) {
  return fetchAll<Task>(db,
                        "SELECT * FROM tasks\n"
                        "WHERE project_id = ? AND kind = 'bug' AND " TARNWICK_LIVE_TASK "\n"
                        "  AND status NOT IN ('done','cancelled')\n"
                        "ORDER BY priority ASC, created_at ASC",
                        projectId);
}

std::vector<Task> inProgressAcrossProjects(SQLite::Database& db, std::int64_t limit) {
  // Read through the open-tasks index (its condition stated word for word):
  // no index leads with the status, as one would be taken for reads it does
  // not serve (a plan's done count walked every done task through it).
  return fetchAll<Task>(db,
                        "SELECT * FROM tasks WHERE " TARNWICK_LIVE_TASK "\n"
                        "  AND status NOT IN ('done','cancelled') AND status = 'in_progress'\n"
                        "ORDER BY updated_at DESC LIMIT ?",
                        limit);
}

std::vector<Task> listTasks(SQLite::Database& db, const std::string& projectId,
                            const std::optional<std::vector<TaskStatus>>& statuses,
                            std::optional<TaskKind> kind, std::optional<std::int64_t> priorityMax,
                            const std::optional<std::string>& assignee, const std::optional<std::string>& tag,
                            const std::optional<std::string>& milestoneId, const std::optional<std::string>& text,
                            bool includeArchived, std::int64_t limit) {
  // The statement is joined from fixed pieces only; every value, LIKE
  // patterns included, goes in as an argument.
  std::string filters = " WHERE project_id = ?";
  std::vector<BindValue> args{projectId};
  if (!includeArchived) filters += " AND " TARNWICK_LIVE_TASK;
  if (kind) {
    filters += " AND kind = ?";
    args.emplace_back(std::string(toText(*kind)));
  }
  if (priorityMax) {
    filters += " AND priority <= ?";
    args.emplace_back(*priorityMax);
  }
  if (assignee) {
    filters += " AND assignee = ?";
    args.emplace_back(*assignee);
  }
  if (tag) {
    // Built from the stored encoding of one element (quotes included, solidus
    // escaped) and anchored on the "[" or "," before it: inside an encoded
    // string every quote is escaped, so ["x" or ,"x" can only be the start of
    // an element, and the pattern matches whole elements only (the empty tag
    // does not match the end of a tag that ends in a quote).
    filters += " AND (tags LIKE ? ESCAPE '\\' OR tags LIKE ? ESCAPE '\\')";
    const std::string element = escapeLike(Task::encodeTagElement(*tag));
    args.emplace_back("%[" + element + "%");
    args.emplace_back("%," + element + "%");
  }
  if (milestoneId) {
    filters += " AND milestone_id = ?";
    args.emplace_back(*milestoneId);
  }
  if (text && !text->empty()) {
    filters += " AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')";
    std::string pattern = "%" + escapeLike(*text) + "%";
    args.emplace_back(pattern);
    args.emplace_back(std::move(pattern));
  }

  // The list runs along the board one status at a time, each read through
  // the (project, status) index and stopped once the page is full: a page
  // from the first columns never visits the long Done column. Every column
  // is ordered as the whole list is, so joining them in board order gives
  // the same list; a negative limit means no limit, as it does to SQLite.
  std::vector<TaskStatus> columns;
  if (statuses && !statuses->empty()) {
    columns = *statuses;
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  } else {
    for (const auto& [status, name] : EnumTexts<TaskStatus>::entries) columns.push_back(status);
  }
  constexpr const char* order = " ORDER BY priority ASC, sort_order ASC, created_at ASC LIMIT ?";
  std::vector<Task> rows;
  auto readColumn = [&](const std::string& sql, const std::optional<std::string>& status) {
    PooledConnection::Statement statement(db, sql);
    std::vector<BindValue> bound = args;
    if (status) bound.emplace_back(*status);
    bound.emplace_back(limit < 0 ? std::int64_t{-1} : limit - static_cast<std::int64_t>(rows.size()));
    RecordFetch::bindList(*statement, bound);
    RecordFetch::ColumnIndexCache columnIndexes(*statement);
    while (statement->executeStep()) rows.push_back(Task::fromRow(*statement));
  };
  auto full = [&] { return limit >= 0 && static_cast<std::int64_t>(rows.size()) >= limit; };
  const std::string oneStatus = "SELECT * FROM tasks" + filters + " AND status = ?" + order;
  for (TaskStatus status : columns) {
    if (full()) return rows;
    readColumn(oneStatus, std::string(toText(status)));
  }
  // Texts no build of ours writes sort after every known status.
  if (!(statuses && !statuses->empty()) && !full()) {
    readColumn("SELECT * FROM tasks" + filters +
                   " AND status NOT IN ('backlog','todo','in_progress','in_review','done','cancelled')" + order,
               std::nullopt);
  }
  return rows;
}

std::vector<Task> deletedTasks(SQLite::Database& db, const std::string& projectId) {
  return fetchAll<Task>(db,
                        "SELECT * FROM tasks WHERE project_id = ? AND deleted_at IS NOT NULL\n"
                        "ORDER BY deleted_at DESC",
                        projectId);
}

namespace {

double readMaxSortOrder(SQLite::Database& db, const std::string& projectId, TaskStatus status) {
  PooledConnection::Statement statement(db,
                                        "SELECT COALESCE(MAX(sort_order), 0) FROM tasks WHERE project_id = ? AND status = ?");
  RecordFetch::bindAll(*statement, projectId, toText(status));
  if (!statement->executeStep()) return 0;
  const SQLite::Column value = statement->getColumn(0);
  return value.isNull() ? 0 : value.getDouble();
}

// The remembered column ends of the writer behind `db`, emptied first unless
// they are still known to be right: nothing committed by any other
// connection (the data version) and no task changed on this one since they
// were last confirmed. Null off the pool.
PooledConnection::ColumnEnds* confirmedColumnEnds(SQLite::Database& db) {
  PooledConnection* pooled = PooledConnection::bound(db);
  if (!pooled) return nullptr;
  auto& memo = pooled->columnEnds();
  const std::int64_t changes = pooled->taskChanges();
  const std::int64_t version = dataVersion(db);
  if (memo.taskChanges != changes || memo.dataVersion != version) {
    memo.ends.clear();
    memo.taskChanges = changes;
    memo.dataVersion = version;
  }
  return &memo;
}

}  // namespace

double maxSortOrder(SQLite::Database& db, const std::string& projectId, TaskStatus status) {
  PooledConnection::ColumnEnds* memo = confirmedColumnEnds(db);
  if (!memo) return readMaxSortOrder(db, projectId, status);
  const auto key = std::make_pair(projectId, std::string(toText(status)));
  if (auto found = memo->ends.find(key); found != memo->ends.end()) return found->second;
  const double end = readMaxSortOrder(db, projectId, status);
  memo->ends.emplace(key, end);
  return end;
}

void keepColumnEnd(SQLite::Database& db, const std::string& projectId, TaskStatus status, double end) {
  PooledConnection* pooled = PooledConnection::bound(db);
  if (!pooled) return;
  auto& memo = pooled->columnEnds();
  // Nothing confirmed in this transaction (the caller broke the contract, or a
  // rollback intervened): remember nothing.
  if (memo.taskChanges < 0) return;
  memo.ends[std::make_pair(projectId, std::string(toText(status)))] = end;
  memo.taskChanges = pooled->taskChanges();
}

}  // namespace tarnwick::Queries
