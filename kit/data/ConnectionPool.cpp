#include "data/ConnectionPool.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

#include "data/BatchedWalVfs.h"

namespace tarnwick {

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

ConnectionPool::ConnectionPool(const std::filesystem::path& file, ConnectionConfiguration configuration,
                               const std::function<void(SQLite::Database&)>& vet)
    : path_(file), configuration_(configuration), checkpointer_(file, writerMutex_, configuration) {
  // Each commit's frames reach the WAL in one write (see BatchedWalVfs).
  BatchedWalVfs::install();
  writer_ = std::make_unique<PooledConnection>(configuration_.open(path_));
  if (vet) vet(writer_->database());
  enableWriteAheadLog(writer_->database(), configuration_.busyTimeoutMilliseconds);
  checkpointer_.watch(writer_->database().getHandle());
  // After the WAL restarts from its beginning, the next commit cuts the file
  // back to this size, so one very large transaction does not leave a large
  // file; a WAL within the checkpointer's bounds is kept and written over.
  writer_->database().exec("PRAGMA journal_size_limit = " + std::to_string(Checkpointer::walFileLimitBytes));
  // A transaction that dirties more pages than the cache holds spills them
  // into the WAL early and may write them twice; a large import touches
  // thousands. The cache grows only as pages are used.
  writer_->database().exec("PRAGMA cache_size = -16384");
}

void ConnectionPool::setSearchUpkeep(std::function<bool(SQLite::Database&)> step) {
  searchUpkeep_ = std::move(step);
  checkpointer_.setUpkeep([this] { return searchUpkeepStep(); });
}

namespace {

// SQLite calls this every few hundred instructions of the upkeep's statement
// (FTS5's own statements included); non-zero stops the statement with
// SQLITE_INTERRUPT. Installed only around that one statement, so nothing
// else on the writer is ever stopped by it.
int yieldToWriters(void* waiting) { return static_cast<std::atomic<int>*>(waiting)->load() > 0 ? 1 : 0; }

}  // namespace

bool ConnectionPool::searchUpkeepStep() {
  const bool yielding = upkeepStepsStopped_ < upkeepYieldLimit;
  if (yielding && writersWaiting_.load() > 0) return false;
  std::unique_lock lock(writerMutex_, std::defer_lock);
  if (yielding) {
    if (!lock.try_lock()) return false;
  } else {
    lock.lock();
  }
  writerOwner_ = std::this_thread::get_id();
  struct Release {
    ConnectionPool& pool;
    ~Release() { pool.writerOwner_ = std::thread::id(); }
  } release{*this};
  PooledConnection::Binding binding(*writer_);
  SQLite::Database& db = writer_->database();
  sqlite3* handle = db.getHandle();
  const auto attempt = [&](const char* begin) {
    db.exec(begin);
    if (yielding) sqlite3_progress_handler(handle, 256, &yieldToWriters, &writersWaiting_);
    bool more = false;
    try {
      more = searchUpkeep_(db);
    } catch (...) {
      sqlite3_progress_handler(handle, 0, nullptr, nullptr);
      if (sqlite3_errcode(handle) == SQLITE_INTERRUPT) ++upkeepStepsStopped_;
      throw;
    }
    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    db.exec("COMMIT");
    return more;
  };
  try {
    bool more = false;
    try {
      // Deferred: a step that finds nothing to do only reads, and takes the
      // write lock, which every process's writes wait for, only when it
      // merges. Most steps find nothing.
      more = attempt("BEGIN");
    } catch (const SQLite::Exception& error) {
      // Another connection wrote since the read began, or holds the lock: a
      // read cannot become a write then. Again, waiting for the lock first.
      if ((error.getErrorCode() & 0xff) != SQLITE_BUSY) throw;
      rollbackQuietly(db);
      more = attempt("BEGIN IMMEDIATE");
    }
    upkeepStepsStopped_ = 0;
    return more;
  } catch (...) {
    // A stopped statement may already have rolled the transaction back.
    rollbackQuietly(db);
    throw;
  }
}

void ConnectionPool::runSearchUpkeep() {
  SQLite::Database& db = writer_->database();
  for (int step = 0; step < Checkpointer::upkeepStepLimit; ++step) {
    try {
      db.exec("BEGIN IMMEDIATE");
      const bool more = searchUpkeep_(db);
      db.exec("COMMIT");
      if (!more) return;
    } catch (const std::exception&) {
      rollbackQuietly(db);
      return;
    }
  }
}

ConnectionPool::~ConnectionPool() {
  // The checkpointer's thread commits on the writer: stop it first.
  checkpointer_.stop();
}

void ConnectionPool::releaseMemory() {
  {
    const std::lock_guard lock(readersMutex_);
    for (const std::unique_ptr<PooledConnection>& reader : idleReaders_)
      sqlite3_db_release_memory(reader->database().getHandle());
  }
  std::unique_lock lock(writerMutex_, std::try_to_lock);
  if (lock.owns_lock() && writer_) sqlite3_db_release_memory(writer_->database().getHandle());
}

std::unique_ptr<PooledConnection> ConnectionPool::takeReader() {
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
        auto reader = std::make_unique<PooledConnection>(configuration_.open(path_));
        reader->database().exec("PRAGMA synchronous = NORMAL");
        reader->database().exec("PRAGMA query_only = ON");
        // A read that orders a long column (the first page of a big board's
        // list) visits more pages than SQLite's default 2 MB cache holds, so
        // each such read evicted its own pages and the next one read them all
        // again. The cache grows only as pages are used: at most the file's
        // size, and 16 MB, per reader.
        reader->database().exec("PRAGMA cache_size = -16384");
        // No memory map of the file: SQLite unmaps it whole at the start of
        // every read after any commit, so with agents writing all the time
        // each read paid an munmap (a TLB flush on every core the process
        // ran on) and a page fault per page it touched, far more than reading
        // those pages with pread.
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

void ConnectionPool::returnReader(std::unique_ptr<PooledConnection> reader) {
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
  binding_.emplace(*connection_);
  if (!transaction) return;
  try {
    connection_->database().exec("BEGIN DEFERRED");
    open_ = true;
  } catch (...) {
    binding_.reset();
    pool_.returnReader(std::move(connection_));
    throw;
  }
}

void ConnectionPool::ReadLease::finish() {
  if (!open_) return;
  open_ = false;
  connection_->database().exec("COMMIT");
}

ConnectionPool::ReadLease::~ReadLease() {
  binding_.reset();
  if (open_ || (connection_ && sqlite3_get_autocommit(connection_->database().getHandle()) == 0)) {
    rollbackQuietly(connection_->database());
  }
  // A reader left inside a transaction would pin an old snapshot for ever;
  // drop it rather than hand it out again.
  if (connection_ && sqlite3_get_autocommit(connection_->database().getHandle()) == 0) connection_.reset();
  pool_.returnReader(std::move(connection_));
}

ConnectionPool::WriteLease::WriteLease(ConnectionPool& pool, bool transaction) : pool_(pool) {
  if (pool_.writerOwner_.load() == std::this_thread::get_id()) {
    throw std::logic_error("write() called from inside a write on the same thread");
  }
  // Only when the WAL has outgrown what the background checkpoints keep up
  // with: let the restarting checkpoint have the writer first.
  while (pool_.checkpointer_.restartWaiting()) std::this_thread::sleep_for(std::chrono::microseconds(50));
  // Counted while waiting: a merge step of the search upkeep, which may hold
  // the writer for tens of milliseconds (it cannot stop inside one word's
  // list of rows), stops and rolls back rather than keep this call waiting.
  ++pool_.writersWaiting_;
  lock_ = std::unique_lock(pool_.writerMutex_);
  --pool_.writersWaiting_;
  pool_.writerOwner_ = std::this_thread::get_id();
  binding_.emplace(*pool_.writer_);
  if (!transaction) return;
  searchChanges_ = pool_.writer_->searchChanges();
  try {
    database().exec("BEGIN IMMEDIATE");
    open_ = true;
  } catch (...) {
    binding_.reset();
    pool_.writerOwner_ = std::thread::id();
    throw;
  }
}

void ConnectionPool::WriteLease::commit() {
  if (!open_) return;
  open_ = false;
  try {
    database().exec("COMMIT");
  } catch (...) {
    rollbackQuietly(database());
    throw;
  }
  const std::int64_t searchChanges = pool_.writer_->searchChanges() - searchChanges_;
  if (searchChanges >= bulkSearchChanges && pool_.searchUpkeep_) {
    pool_.runSearchUpkeep();
  } else if (searchChanges != 0) {
    pool_.checkpointer_.requestUpkeep();
  }
}

ConnectionPool::WriteLease::~WriteLease() {
  binding_.reset();
  if (open_) rollbackQuietly(database());
  pool_.writerOwner_ = std::thread::id();
}

}  // namespace tarnwick
