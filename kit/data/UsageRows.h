#pragma once
// token_usage in bulk: the rows the usage totals fold, read without building a
// record per row, and the two statements the usage scan stores a transcript's
// rows with. A project can hold hundreds of thousands of usage rows and the
// board reads them on every change signal, so the reads select only the nine
// columns the totals use and hand them out by index as views into the
// statement's current row. Each runs on the connection of the transaction the
// caller holds; the database's error passes through as SQLite::Exception, a
// NULL in a required column or a value of the wrong type as
// RecordDecodingError (the same strictness as the record mapping).

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "data/PooledConnection.h"
#include "data/RecordFetch.h"

namespace tarnwick {

// One usage row as the totals read it: views into the statement, valid until
// the next step.
struct UsageFigureRow {
  bool hasTask = false;
  std::string_view taskId;
  std::string_view sessionId;
  std::string_view model;
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  std::string_view at;
  std::string_view phase;
};

// The usage rows of one selection, stepped one at a time in storage order of
// the statement. A prepared statement on the connection's raw handle: the hot
// loop reads nine columns of every row, and going through sqlite3_column_*
// directly avoids a reference-counted column object per value.
class UsageFigureRows {
 public:
  // Every row of the task.
  static UsageFigureRows ofTask(SQLite::Database& db, const std::string& taskId);
  // Every row of the project, those without a task included.
  static UsageFigureRows ofProject(SQLite::Database& db, const std::string& projectId);
  // The project's rows whose `at` text is >= sinceISO (a text comparison).
  static UsageFigureRows ofProjectSince(SQLite::Database& db, const std::string& projectId,
                                        const std::string& sinceISO);
  // Rows of every task linked to the plan, whatever the task's status (the
  // join finds each task's rows through the token_usage_task index).
  static UsageFigureRows ofPlan(SQLite::Database& db, const std::string& planId);
  // The same for a milestone.
  static UsageFigureRows ofMilestone(SQLite::Database& db, const std::string& milestoneId);

  // Moves to the next row; false after the last. Throws the database's error.
  bool step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw SQLite::Exception(db_, result);
  }

  UsageFigureRow row() const {
    UsageFigureRow row;
    if (sqlite3_column_type(statement_, taskIdColumn) != SQLITE_NULL) {
      row.hasTask = true;
      row.taskId = text(taskIdColumn, "task_id");
    }
    row.sessionId = text(sessionIdColumn, "session_id");
    row.model = text(modelColumn, "model");
    row.input = integer(inputColumn, "input");
    row.output = integer(outputColumn, "output");
    row.cacheWrite = integer(cacheWriteColumn, "cache_write");
    row.cacheRead = integer(cacheReadColumn, "cache_read");
    row.at = text(atColumn, "at");
    row.phase = text(phaseColumn, "phase");
    return row;
  }

 private:
  // Column order of every statement.
  enum ColumnIndex : int { taskIdColumn, sessionIdColumn, modelColumn, inputColumn, outputColumn, cacheWriteColumn,
                           cacheReadColumn, atColumn, phaseColumn };

  UsageFigureRows(SQLite::Database& db, const char* sql, std::initializer_list<std::string> arguments);

  [[noreturn]] static void throwNull(const char* name);
  [[noreturn]] static void throwType(const char* name, const char* wanted);
  void check(int result) const {
    if (result != SQLITE_OK) throw SQLite::Exception(db_, result);
  }

  std::string_view text(int index, const char* name) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_NULL) throwNull(name);
    if (type != SQLITE_TEXT) throwType(name, "text");
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    return {bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, index))};
  }

  int64_t integer(int index, const char* name) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(statement_, index);
    if (type == SQLITE_NULL) throwNull(name);
    if (type == SQLITE_FLOAT) {
      // Only whole numbers that survive the round trip count as integers.
      const double number = sqlite3_column_double(statement_, index);
      if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0 &&
          number < 9223372036854775808.0) {
        return static_cast<int64_t>(number);
      }
    }
    throwType(name, "an integer");
  }

  struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> owned_;
  sqlite3_stmt* statement_ = nullptr;
};

// One usage row as the scan stores it. The texts are bound without copies:
// each must outlive the store call it is passed to.
struct ScannedUsageRow {
  const std::string& messageKey;
  const std::string& sessionId;
  const std::string& model;
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  const std::string& at;
  const std::string& phase;
};

// The prepared statements of one transcript file's transaction, reused for
// every usage row. Bindings stay between rows, so the agent and the owner are
// bound once and again only when they change. Writes no activity rows and
// posts nothing.
class UsageRowStatements {
 public:
  explicit UsageRowStatements(SQLite::Database& db);

  // The agent of the rows stored next (bound without a copy).
  void bindAgent(const std::string& agentId);
  // The project and task (none: no task) of the rows stored next (bound
  // without copies).
  void bindOwner(const std::string& projectId, const std::string* taskId);
  // Inserts the row unless a row with its message key is stored; true when it
  // inserted. A row already stored only gets its phase refreshed, and only
  // when it differs: a re-read of a long session rewrites no pages.
  bool store(const ScannedUsageRow& row);

 private:
  PooledConnection::Statement insert_;
  PooledConnection::Statement updatePhase_;
};

}  // namespace tarnwick
