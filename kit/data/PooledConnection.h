#pragma once
// A connection of the pool together with what it remembers between
// transactions: its prepared statements, and the end of each board column as
// last read or written on it. Preparing a statement costs more than running
// most of ours, and every tool call used to prepare the same dozen again.
//
// The pool hands a connection to one thread at a time and, while it does,
// binds it to that thread; code that receives the plain SQLite::Database&
// finds the cache through PooledConnection::bound(db). A connection that is
// not the pool's (a test's own, a backup target) has no cache and everything
// below falls back to preparing afresh, with the same results.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

class PooledConnection {
  struct Entry;

 public:
  // Takes over an open connection.
  explicit PooledConnection(SQLite::Database&& connection);
  // Finalizes the cached statements before the connection closes.
  ~PooledConnection();
  PooledConnection(const PooledConnection&) = delete;
  PooledConnection& operator=(const PooledConnection&) = delete;

  SQLite::Database& database() { return database_; }

  // The pooled connection behind `db` when it is bound to the calling thread,
  // else null.
  static PooledConnection* bound(SQLite::Database& db);

  // Binds the connection to the calling thread for the life of the scope
  // (scopes of different connections nest: a read inside a write).
  class Binding {
   public:
    explicit Binding(PooledConnection& connection);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

   private:
    friend class PooledConnection;
    PooledConnection& connection_;
    Binding* outer_;
  };

  // A statement for `sql` on `db`, reset and unbound when the lease ends so
  // it holds no read snapshot open. It is the connection's cached statement
  // when `db` is bound to this thread and that statement is not already in
  // use (a query run again from inside its own loop gets a new one); else a
  // statement of its own. Throws SQLite::Exception when the SQL does not
  // prepare.
  class Statement {
   public:
    Statement(SQLite::Database& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLite::Statement& operator*() { return *statement_; }
    SQLite::Statement* operator->() { return statement_; }

   private:
    PooledConnection::Entry* entry_ = nullptr;
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_ = nullptr;
  };

  // How many statements a connection keeps at most; statements built from
  // varying pieces (the task list's filters) could otherwise pile up.
  static constexpr std::size_t maximumCachedStatements = 128;

  // The end (largest sort order) of board columns, remembered on the writer
  // between write transactions. Valid only while no task has changed since:
  // `taskChanges` and `dataVersion` hold this connection's count of changed
  // task rows and the file's data version (which moves when another
  // connection commits) at the moment the entries were last known right, and
  // a rollback forgets everything.
  struct ColumnEnds {
    std::map<std::pair<std::string, std::string>, double> ends;  // (project id, status) -> end
    std::int64_t taskChanges = -1;
    std::int64_t dataVersion = -1;
  };
  ColumnEnds& columnEnds() { return columnEnds_; }

  // Rows of the tasks table inserted, updated or deleted on this connection
  // since it opened (SQLite's own change count also counts the full-text
  // index's bookkeeping, which runs at commit).
  std::int64_t taskChanges() const { return taskChanges_; }

  // Rows added to or removed from the full-text table's documents on this
  // connection since it opened: each commit that has any leaves the index a
  // new segment to merge.
  std::int64_t searchChanges() const { return searchChanges_; }

 private:
  struct Entry {
    std::unique_ptr<SQLite::Statement> statement;
    bool inUse = false;
  };

  static void forgetColumnEnds(void* connection);
  static void countChange(void* connection, int operation, const char* schema, const char* table,
                          long long rowid);

  SQLite::Database database_;
  // Declared after the connection so it is destroyed first.
  std::unordered_map<std::string, Entry> statements_;
  ColumnEnds columnEnds_;
  std::int64_t taskChanges_ = 0;
  std::int64_t searchChanges_ = 0;
};

}  // namespace tarnwick
