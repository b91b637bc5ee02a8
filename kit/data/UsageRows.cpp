/*
 * Reads usage rows in bulk for totals and stores scanned ones through reused prepared statements.
 * Each selection prepares its SQL and binds its arguments up front, then the caller alternates
 * step and row. On the writing side, the agent and owner must be bound before the first store,
 * because store fills in only the remaining columns.
 */
#include "data/UsageRows.h"

namespace tarnwick {

// --- Reading the rows the totals fold ---------------------------------------------

UsageFigureRows::UsageFigureRows(SQLite::Database& db, const char* sql, std::initializer_list<std::string> arguments)
    : db_(db.getHandle()) {
  sqlite3_stmt* prepared = nullptr;
  const int result = sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr);
  // Ownership is taken before the result is checked, so a throw from here on still finalizes the
  // statement.
  owned_.reset(prepared);
  check(result);
  statement_ = prepared;
  int index = 1;
  for (const auto& argument : arguments) {
    // SQLITE_TRANSIENT makes SQLite copy the text. The argument strings are temporaries that are
    // gone by the time the caller first steps.
    check(sqlite3_bind_text(statement_, index++, argument.data(), static_cast<int>(argument.size()),
                            SQLITE_TRANSIENT));
  }
}

// The SELECT list must keep the order of ColumnIndex, since row() reads by number; this holds for
// all five selections.
UsageFigureRows UsageFigureRows::ofTask(SQLite::Database& db, const std::string& taskId) {
  return UsageFigureRows(db,
                         "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
                         "FROM token_usage WHERE task_id = ?",
                         {taskId});
}

UsageFigureRows UsageFigureRows::ofProject(SQLite::Database& db, const std::string& projectId) {
  return UsageFigureRows(db,
                         "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
                         "FROM token_usage WHERE project_id = ?",
                         {projectId});
}

// The bound is inclusive and should carry milliseconds like the stored text. Because '.' sorts
// before 'Z', a bound ending in "10:00:00Z" would leave out a row ending in "10:00:00.500Z".
UsageFigureRows UsageFigureRows::ofProjectSince(SQLite::Database& db, const std::string& projectId,
                                                const std::string& sinceISO) {
  return UsageFigureRows(db,
                         "SELECT task_id, session_id, model, input, output, cache_write, cache_read, at, phase "
                         "FROM token_usage WHERE project_id = ? AND at >= ?",
                         {projectId, sinceISO});
}

// The inner join drops usage rows without a task, and it follows the task's current plan, so
// moving a task takes its earlier usage along.
UsageFigureRows UsageFigureRows::ofPlan(SQLite::Database& db, const std::string& planId) {
  return UsageFigureRows(
      db,
      "SELECT tu.task_id, tu.session_id, tu.model, tu.input, tu.output, tu.cache_write, tu.cache_read, "
      "tu.at, tu.phase FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.plan_id = ?",
      {planId});
}

UsageFigureRows UsageFigureRows::ofMilestone(SQLite::Database& db, const std::string& milestoneId) {
  return UsageFigureRows(
      db,
      "SELECT tu.task_id, tu.session_id, tu.model, tu.input, tu.output, tu.cache_write, tu.cache_read, "
      "tu.at, tu.phase FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.milestone_id = ?",
      {milestoneId});
}

void UsageFigureRows::throwNull(const char* name) {
  throw RecordDecodingError(std::string("NULL in required column ") + name);
}

void UsageFigureRows::throwType(const char* name, const char* wanted) {
  throw RecordDecodingError(std::string("column ") + name + " does not hold " + wanted);
}

// --- Storing the scan's rows ---------------------------------------------------------

UsageRowStatements::UsageRowStatements(SQLite::Database& db)
    : insert_(db,
              "INSERT OR IGNORE INTO token_usage (message_key, project_id, task_id, agent_id, session_id, model, "
              "input, output, cache_write, cache_read, at, phase) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      updatePhase_(db, "UPDATE token_usage SET phase = ? WHERE message_key = ? AND phase IS NOT ?") {}

void UsageRowStatements::bindAgent(const std::string& agentId) { insert_->bindNoCopy(4, agentId); }

// Both strings must stay alive and unchanged until the last store that uses them, because only
// their addresses are bound.
void UsageRowStatements::bindOwner(const std::string& projectId, const std::string* taskId) {
  insert_->bindNoCopy(2, projectId);
  if (taskId) {
    insert_->bindNoCopy(3, *taskId);
  } else {
    // Binds NULL explicitly. Bindings survive a reset, so skipping this would credit the row to
    // the previous owner's task.
    insert_->bind(3);
  }
}

bool UsageRowStatements::store(const ScannedUsageRow& row) {
  insert_->bindNoCopy(1, row.messageKey);
  insert_->bindNoCopy(5, row.sessionId);
  insert_->bindNoCopy(6, row.model);
  insert_->bind(7, row.input);
  insert_->bind(8, row.output);
  insert_->bind(9, row.cacheWrite);
  insert_->bind(10, row.cacheRead);
  insert_->bindNoCopy(11, row.at);
  insert_->bindNoCopy(12, row.phase);
  const int changed = insert_->exec();
  // The reset readies the statement for the next row and keeps the agent and owner bound.
  insert_->reset();
  if (changed > 0) return true;
  // The phase is bound twice, once as the new value and once for the comparison. IS NOT also
  // matches a stored NULL, which <> would pass over.
  updatePhase_->bindNoCopy(1, row.phase);
  updatePhase_->bindNoCopy(2, row.messageKey);
  updatePhase_->bindNoCopy(3, row.phase);
  updatePhase_->exec();
  updatePhase_->reset();
  // The result is false even if the phase was rewritten, so counting true results counts new rows
  // only.
  return false;
}

}  // namespace tarnwick
