/*
 * Runs short SQL reads that mostly return ids, numbers, stored text or a count; only nextCandidate
 * decodes a whole task. Each read stands alone, binding its parameters before the first step and
 * copying column values out of the row, so results outlive the statement and no order of calls is
 * needed. The last few ask SQLite about the connection and the database file instead of the
 * program's tables.
 */
#include "data/QueriesLookup.h"

#include "data/LiveTask.h"
#include "data/RecordFetch.h"

namespace tarnwick::Queries {

// --- Tasks -------------------------------------------------------------------

std::optional<std::string> taskIdByKey(SQLite::Database& db, const std::string& prefix, std::int64_t number) {
  // Only the first row is read and there is no ORDER BY, so the answer is definite only while
  // prefix and number together name a single task.
  PooledConnection::Statement statement(db,
                                        "SELECT t.id FROM tasks t JOIN projects p ON p.id = t.project_id\n"
                                        "WHERE p.key_prefix = ? AND t.number = ?");
  RecordFetch::bindAll(*statement, prefix, number);
  if (!statement->executeStep()) return std::nullopt;
  return statement->getColumn(0).getString();
}

std::vector<NumberedTask> tasksNumbered(SQLite::Database& db, std::int64_t number,
                                        const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  // The comparison in ORDER BY is 1 for the current project and 0 for others, so DESC puts its
  // task first, before the limit cuts. If projects A and B both have a task 12 and B is current, a
  // limit of 1 returns B's.
  PooledConnection::Statement statement(db,
                                        "SELECT t.id, t.number, t.title, t.kind, t.project_id FROM tasks t "
                                        "WHERE t.deleted_at IS NULL AND t.number = ? "
                                        "ORDER BY (t.project_id = ?) DESC LIMIT ?");
  // No current project binds an id that no project has, so no row sorts first.
  RecordFetch::bindAll(*statement, number, currentProjectId.value_or(std::string()), limit);
  std::vector<NumberedTask> rows;
  while (statement->executeStep()) {
    const SQLite::Statement& row = *statement;
    // Kind stays the stored text, so a value this build doesn't know cannot make the look-up fail.
    rows.push_back(NumberedTask{row.getColumn(0).getString(), row.getColumn(1).getInt64(),
                                row.getColumn(2).getString(), row.getColumn(3).getString(),
                                row.getColumn(4).getString()});
  }
  return rows;
}

// This only picks a task and reserves nothing. The claim has to be written in the same write
// transaction, or two agents could be handed the same task. Lower priority numbers win before sort
// order is looked at: priority 0 with sort order 5 comes before priority 1 with sort order 1.
std::optional<Task> nextCandidate(SQLite::Database& db, const std::string& projectId, const std::string& agentId) {
  PooledConnection::Statement select(db,
                                     "SELECT * FROM tasks\n"
                                     "WHERE project_id = ? AND status = 'todo' AND blocked = 0 AND " TARNWICK_LIVE_TASK "\n"
                                     "  AND (assignee IS NULL OR assignee = ?)\n"
                                     "ORDER BY priority ASC, sort_order ASC, created_at ASC\n"
                                     "LIMIT 1");
  select->bind(1, projectId);
  select->bind(2, agentId);
  if (!select->executeStep()) return std::nullopt;
  // Decoding must come before the reset, which discards the current row.
  Task task = Task::fromRow(*select);
  // Ends the read on the tasks table, so it isn't still open when the caller goes on to update the
  // task.
  select->reset();
  return task;
}

std::vector<TaskNumber> taskNumbers(SQLite::Database& db, const std::string& projectId) {
  PooledConnection::Statement statement(db, "SELECT id, number FROM tasks WHERE project_id = ? ORDER BY number");
  RecordFetch::bindAll(*statement, projectId);
  std::vector<TaskNumber> rows;
  while (statement->executeStep()) {
    rows.push_back(TaskNumber{statement->getColumn(0).getString(), statement->getColumn(1).getInt64()});
  }
  return rows;
}

// The rowid stands in for insertion order, which is not the order in which the tasks were
// completed.
std::vector<std::string> doneTaskIdsInInsertOrder(SQLite::Database& db, const std::string& projectId) {
  PooledConnection::Statement statement(db,
                                        "SELECT id FROM tasks WHERE project_id = ? AND status = 'done' ORDER BY rowid");
  RecordFetch::bindAll(*statement, projectId);
  std::vector<std::string> ids;
  while (statement->executeStep()) ids.push_back(statement->getColumn(0).getString());
  return ids;
}

// With no rows MAX is null, so -1 + 1 gives 0. Positions 0, 1 and 4 give 5: gaps are not refilled.
// Nothing is reserved, so a second call before the insert returns the same position.
std::int64_t nextCriterionPosition(SQLite::Database& db, const std::string& taskId) {
  return RecordFetch::fetchCount(db, "SELECT COALESCE(MAX(position), -1) + 1 FROM task_criteria WHERE task_id = ?",
                                 taskId);
}

// --- Key prefixes -------------------------------------------------------------------

namespace {

// Adds to what the list already holds and never clears it, which lets allKeyPrefixes join two
// tables' columns. The SQL takes no parameters and its first column is the one read.
void appendColumn(SQLite::Database& db, const char* sql, std::vector<std::string>& out) {
  PooledConnection::Statement statement(db, sql);
  while (statement->executeStep()) out.push_back(statement->getColumn(0).getString());
}

}  // namespace

std::vector<std::string> retiredPrefixes(SQLite::Database& db, const std::string& projectId) {
  PooledConnection::Statement statement(db, "SELECT old_prefix FROM key_aliases WHERE project_id = ?");
  RecordFetch::bindAll(*statement, projectId);
  std::vector<std::string> prefixes;
  while (statement->executeStep()) prefixes.push_back(statement->getColumn(0).getString());
  return prefixes;
}

std::vector<std::string> allKeyPrefixes(SQLite::Database& db) {
  std::vector<std::string> prefixes;
  // Current prefixes are read first because the header promises them ahead of the retired ones.
  // Nothing removes duplicates between the two reads.
  appendColumn(db, "SELECT key_prefix FROM projects", prefixes);
  appendColumn(db, "SELECT old_prefix FROM key_aliases", prefixes);
  return prefixes;
}

// --- Agents ----------------------------------------------------------------------

std::vector<std::string> agentIds(SQLite::Database& db) {
  // The order has to stay the same as that of allAgents; agents with equal creation times have no
  // fixed order between them.
  PooledConnection::Statement statement(db, "SELECT id FROM agents ORDER BY created_at ASC");
  std::vector<std::string> ids;
  while (statement->executeStep()) ids.push_back(statement->getColumn(0).getString());
  return ids;
}

std::vector<std::string> agentCreationTimes(SQLite::Database& db) {
  PooledConnection::Statement statement(db, "SELECT created_at FROM agents");
  std::vector<std::string> times;
  while (statement->executeStep()) times.push_back(statement->getColumn(0).getString());
  return times;
}

// Two spellings of the same instant do not match, so the caller must pass the text in the format
// it is stored in.
std::int64_t agentsCreatedAt(SQLite::Database& db, const std::string& createdAt) {
  return RecordFetch::fetchCount(db, "SELECT count(*) FROM agents WHERE created_at = ?", createdAt);
}

// Commits made on this same connection leave the value unchanged. Values are only comparable with
// earlier ones from the same connection.
std::int64_t dataVersion(SQLite::Database& db) {
  PooledConnection::Statement statement(db, "PRAGMA data_version");
  return statement->executeStep() ? statement->getColumn(0).getInt64() : -1;
}

// Only the first result row is taken, so a database with several problems reports one of them. The
// check walks the whole database and takes longer as it grows.
std::string integrityCheck(SQLite::Database& db) { return db.execAndGet("PRAGMA integrity_check").getString(); }

std::string journalMode(SQLite::Database& db) { return db.execAndGet("PRAGMA journal_mode").getString(); }

}  // namespace tarnwick::Queries
