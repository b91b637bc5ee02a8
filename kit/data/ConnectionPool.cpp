#include "data/ConnectionPool.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

namespace tarnwick {

SQLite::Database ConnectionConfiguration::open(const std::filesystem::path& file) const {
  SQLite::Database connection(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMilliseconds);
  connection.exec(foreignKeysEnabled ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
  return connection;
}

namespace {

std::string switchToWriteAheadLog(SQLite::Database& connection) {
  SQLite::Statement statement(connection, "PRAGMA journal_mode = WAL");
  std::string mode;
  if (statement.executeStep()) mode = statement.getColumn(0).getString();
  return mode;
}

// Switching the journal mode needs an exclusive lock, and SQLite answers
// SQLITE_BUSY at once, without the busy handler, while another process is
// switching the same fresh file. Retry for as long as the busy timeout allows.
void enableWriteAheadLog(SQLite::Database& connection, int busyTimeoutMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMilliseconds);
  std::string mode;
  for (;;) {
    try {
      mode = switchToWriteAheadLog(connection);
      break;
    } catch (const SQLite::Exception& error) {
      if (error.getErrorCode() != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (mode != "wal") {
    throw SQLite::Exception("could not switch the database to WAL mode (journal mode is " + mode + ")",
                            SQLITE_ERROR);
  }
  connection.exec("PRAGMA synchronous = NORMAL");
}

// Rolls back whatever transaction is open on the connection; never throws,
// because it runs while another exception is already on its way.
void rollbackQuietly(SQLite::Database& connection) noexcept {
  if (sqlite3_get_autocommit(connection.getHandle()) != 0) return;
  sqlite3_exec(connection.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

ConnectionPool::ConnectionPool(const std::filesystem::path& file, ConnectionConfiguration configuration)
    : path_(file), configuration_(configuration) {
  writer_ = std::make_unique<SQLite::Database>(configuration_.open(path_));
  enableWriteAheadLog(*writer_, configuration_.busyTimeoutMilliseconds);
}

ConnectionPool::~ConnectionPool() = default;

std::unique_ptr<SQLite::Database> ConnectionPool::takeReader() {
  std::unique_lock lock(readersMutex_);
  for (;;) {
    if (!idleReaders_.empty()) {
      auto reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return reader;
    }
    if (openReaderCount_ < maximumReaderCount) {
      ++openReaderCount_;
      lock.unlock();
      try {
        auto reader = std::make_unique<SQLite::Database>(configuration_.open(path_));
        reader->exec("PRAGMA synchronous = NORMAL");
        reader->exec("PRAGMA query_only = ON");
        return reader;
      } catch (...) {
        lock.lock();
        --openReaderCount_;
        readerReturned_.notify_one();
        throw;
      }
    }
    readerReturned_.wait(lock);
  }
}

void ConnectionPool::returnReader(std::unique_ptr<SQLite::Database> reader) {
  std::lock_guard lock(readersMutex_);
  if (reader) {
    idleReaders_.push_back(std::move(reader));
  } else {
    --openReaderCount_;
  }
  readerReturned_.notify_one();
}

ConnectionPool::ReadLease::ReadLease(ConnectionPool& pool, bool transaction) : pool_(pool) {
  connection_ = pool_.takeReader();
  if (!transaction) return;
  try {
    connection_->exec("BEGIN DEFERRED");
    open_ = true;
  } catch (...) {
    pool_.returnReader(std::move(connection_));
    throw;
  }
}

void ConnectionPool::ReadLease::finish() {
  if (!open_) return;
  open_ = false;
  connection_->exec("COMMIT");
}

ConnectionPool::ReadLease::~ReadLease() {
  if (open_ || (connection_ && sqlite3_get_autocommit(connection_->getHandle()) == 0)) {
    rollbackQuietly(*connection_);
  }
  // A reader left inside a transaction would pin an old snapshot for ever;
  // drop it rather than hand it out again.
  if (connection_ && sqlite3_get_autocommit(connection_->getHandle()) == 0) connection_.reset();
  pool_.returnReader(std::move(connection_));
}

ConnectionPool::WriteLease::WriteLease(ConnectionPool& pool, bool transaction) : pool_(pool) {
  if (pool_.writerOwner_.load() == std::this_thread::get_id()) {
    throw std::logic_error("write() called from inside a write on the same thread");
  }
  lock_ = std::unique_lock(pool_.writerMutex_);
  pool_.writerOwner_ = std::this_thread::get_id();
  if (!transaction) return;
  try {
    pool_.writer_->exec("BEGIN IMMEDIATE");
    open_ = true;
  } catch (...) {
    pool_.writerOwner_ = std::thread::id();
    throw;
  }
}

void ConnectionPool::WriteLease::commit() {
  if (!open_) return;
  open_ = false;
  try {
    pool_.writer_->exec("COMMIT");
  } catch (...) {
    rollbackQuietly(*pool_.writer_);
    throw;
  }
}

ConnectionPool::WriteLease::~WriteLease() {
  if (open_) rollbackQuietly(*pool_.writer_);
  pool_.writerOwner_ = std::thread::id();
}

}  // namespace tarnwick
