#include "data/PooledConnection.h"

#include <cstring>

#include <sqlite3.h>

namespace tarnwick {

namespace {

// The innermost binding on this thread; each links to the one it hides.
thread_local PooledConnection::Binding* innermostBinding = nullptr;

}  // namespace

PooledConnection::PooledConnection(SQLite::Database&& connection) : database_(std::move(connection)) {
  // A rolled-back transaction may have moved column ends that it then took
  // back; whatever was remembered is no longer known to be right.
  sqlite3_rollback_hook(database_.getHandle(), &PooledConnection::forgetColumnEnds, this);
  sqlite3_update_hook(database_.getHandle(), &PooledConnection::countChange, this);
}

PooledConnection::~PooledConnection() {
  sqlite3_rollback_hook(database_.getHandle(), nullptr, nullptr);
  sqlite3_update_hook(database_.getHandle(), nullptr, nullptr);
  statements_.clear();
}

void PooledConnection::forgetColumnEnds(void* connection) {
  static_cast<PooledConnection*>(connection)->columnEnds_ = ColumnEnds{};
}

void PooledConnection::countChange(void* connection, int, const char*, const char* table, long long) {
  auto* self = static_cast<PooledConnection*>(connection);
  if (std::strcmp(table, "tasks") == 0) {
    ++self->taskChanges_;
  } else if (std::strcmp(table, "search_content") == 0) {
    ++self->searchChanges_;
  }
}

PooledConnection::Binding::Binding(PooledConnection& connection) : connection_(connection), outer_(innermostBinding) {
  innermostBinding = this;
}

PooledConnection::Binding::~Binding() { innermostBinding = outer_; }

PooledConnection* PooledConnection::bound(SQLite::Database& db) {
  for (Binding* binding = innermostBinding; binding; binding = binding->outer_) {
    if (&binding->connection_.database_ == &db) return &binding->connection_;
  }
  return nullptr;
}

PooledConnection::Statement::Statement(SQLite::Database& db, const std::string& sql) {
  if (PooledConnection* pooled = bound(db)) {
    auto found = pooled->statements_.find(sql);
    if (found == pooled->statements_.end() && pooled->statements_.size() < maximumCachedStatements) {
      found = pooled->statements_.emplace(sql, Entry{std::make_unique<SQLite::Statement>(db, sql), false}).first;
    }
    if (found != pooled->statements_.end() && !found->second.inUse) {
      entry_ = &found->second;
      entry_->inUse = true;
      statement_ = entry_->statement.get();
      return;
    }
  }
  own_ = std::make_unique<SQLite::Statement>(db, sql);
  statement_ = own_.get();
}

PooledConnection::Statement::~Statement() {
  if (!entry_) return;
  // Reset at once: a statement left stepping would keep its read snapshot
  // (and the WAL frames it needs) pinned.
  statement_->tryReset();
  try {
    statement_->clearBindings();
  } catch (...) {
    // sqlite3_clear_bindings cannot fail; nothing to do if it ever did.
  }
  entry_->inUse = false;
}

}  // namespace tarnwick
