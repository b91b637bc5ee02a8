#pragma once
// The connections a process holds on the database file: one writer, used by one
// write transaction at a time, and a small set of read-only readers, each used
// by one read transaction at a time. WAL mode lets the readers run beside the
// writer and beside each other.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Checkpointer.h"
#include "data/ConnectionConfiguration.h"
#include "data/PooledConnection.h"

namespace tarnwick {

class ConnectionPool {
 public:
  // Readers are opened on demand up to this many; further reads wait for one.
  static constexpr std::size_t maximumReaderCount = 5;

  // Opens the writer on `file` and puts the file into WAL mode with
  // synchronous NORMAL. The writer's commits never checkpoint: a thread of
  // the pool does (see Checkpointer). `vet`, when given, runs on the writer
  // before anything is written to the file, and what it throws passes
  // through (the file is then left as it was). Throws SQLite::Exception.
  ConnectionPool(const std::filesystem::path& file, ConnectionConfiguration configuration,
                 const std::function<void(SQLite::Database&)>& vet = {});
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A connection of its own on the pool's file, opened and checked as the
  // pool's are (for the app's change poll). Throws as
  // ConnectionConfiguration::open.
  SQLite::Database openConnection() const { return configuration_.open(path_); }

  // The checkpointer of this pool's writer (for its Bulk scope).
  Checkpointer& checkpointer() { return checkpointer_; }

  // Has the checkpointer's thread run `step` in transactions of its own after
  // every commit that changed the full-text table, until it returns false
  // (see Checkpointer::setUpkeep). A step starts as a read and takes the
  // write lock only when it writes, so one that finds nothing to do keeps no
  // writer of any process waiting. The steps give way to this process's
  // write calls: one that starts while a step runs interrupts it (the step
  // rolls back, the call goes ahead, and the next commit that changes the
  // table asks again). A commit that changed more than bulkSearchChanges rows
  // of the table (an import) runs the steps itself, to the end, before its
  // write() returns: it left more segments than steps between calls could
  // merge before SQLite's own merge inside some later commit would.
  void setSearchUpkeep(std::function<bool(SQLite::Database&)> step);
  static constexpr std::int64_t bulkSearchChanges = 1024;

  // Hands back the memory of the page caches of the connections no call is
  // using (the writer only when it is free). A page that read a text of
  // megabytes leaves its pages in every connection's cache, up to the cache's
  // size each; once the page has closed they are not worth their memory.
  void releaseMemory();

  // Runs fn(SQLite::Database&) in one read transaction on a read-only reader
  // connection, so all its statements see the same committed snapshot. Returns
  // fn's result; an exception from fn or SQLite ends the transaction and passes
  // through. Thread-safe; reads run in parallel with each other and with writes.
  template <class F>
  auto read(F&& fn) -> std::invoke_result_t<F&, SQLite::Database&> {
    using Result = std::invoke_result_t<F&, SQLite::Database&>;
    ReadLease lease(*this);
    if constexpr (std::is_void_v<Result>) {
      std::invoke(fn, lease.database());
      lease.finish();
    } else {
      Result result = std::invoke(fn, lease.database());
      lease.finish();
      return result;
    }
  }

  // Runs fn(SQLite::Database&) inside BEGIN IMMEDIATE on the writer connection.
  // Commits when fn returns; rolls back and rethrows when fn (or the commit)
  // throws. Writes are serialised within the process by a mutex and across
  // processes by SQLite's file lock (5 s busy timeout). Calling write() from
  // inside a write on the same thread throws std::logic_error instead of
  // deadlocking.
  template <class F>
  auto write(F&& fn) -> std::invoke_result_t<F&, SQLite::Database&> {
    using Result = std::invoke_result_t<F&, SQLite::Database&>;
    WriteLease lease(*this, true);
    if constexpr (std::is_void_v<Result>) {
      std::invoke(fn, lease.database());
      lease.commit();
    } else {
      Result result = std::invoke(fn, lease.database());
      lease.commit();
      return result;
    }
  }

  // Holds the writer for the whole call of fn(SQLite::Database&) without
  // opening a transaction: for work that manages its own transactions and
  // connection state (the migrator). Same reentrancy rule as write().
  template <class F>
  auto withWriter(F&& fn) -> std::invoke_result_t<F&, SQLite::Database&> {
    WriteLease lease(*this, false);
    return std::invoke(fn, lease.database());
  }

  // Holds one reader, outside any transaction, for the call of fn (used for
  // the online backup, which manages its own locks).
  template <class F>
  auto withReader(F&& fn) -> std::invoke_result_t<F&, SQLite::Database&> {
    ReadLease lease(*this, false);
    return std::invoke(fn, lease.database());
  }

 private:
  class ReadLease {
   public:
    explicit ReadLease(ConnectionPool& pool, bool transaction = true);
    ~ReadLease();
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;
    SQLite::Database& database() { return connection_->database(); }
    // Ends the read transaction; throws when SQLite refuses.
    void finish();

   private:
    ConnectionPool& pool_;
    std::unique_ptr<PooledConnection> connection_;
    std::optional<PooledConnection::Binding> binding_;
    bool open_ = false;
  };

  class WriteLease {
   public:
    WriteLease(ConnectionPool& pool, bool transaction);
    ~WriteLease();
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;
    SQLite::Database& database() { return pool_.writer_->database(); }
    // Commits; on failure rolls back and throws.
    void commit();

   private:
    ConnectionPool& pool_;
    std::unique_lock<std::mutex> lock_;
    std::optional<PooledConnection::Binding> binding_;
    bool open_ = false;
    std::int64_t searchChanges_ = 0;
  };

  // One step of the search upkeep in a write transaction of its own, unless
  // a write call waits or holds the writer; true while more remains.
  bool searchUpkeepStep();
  // Runs the upkeep steps to their end on the writer, which the caller holds
  // outside any transaction; failures end it quietly (a merge only waits).
  void runSearchUpkeep();

  std::unique_ptr<PooledConnection> takeReader();
  void returnReader(std::unique_ptr<PooledConnection> reader);

  std::filesystem::path path_;
  ConnectionConfiguration configuration_;

  std::mutex writerMutex_;
  // Declared before the writer, whose WAL hook points at it, so that it is
  // destroyed after the writer.
  Checkpointer checkpointer_;

  std::atomic<std::thread::id> writerOwner_{};
  std::function<bool(SQLite::Database&)> searchUpkeep_;
  // Write calls waiting for the writer mutex: an upkeep step gives way to
  // them (its progress handler stops its statement).
  std::atomic<int> writersWaiting_{0};
  // Upkeep steps stopped in a row. Past upkeepYieldLimit the next step runs
  // to its end whoever waits: under writes that never pause, a merge that
  // always gave way would never finish, and SQLite would then merge the whole
  // level inside some later commit.
  int upkeepStepsStopped_ = 0;
  static constexpr int upkeepYieldLimit = 8;
  std::unique_ptr<PooledConnection> writer_;

  std::mutex readersMutex_;
  std::condition_variable readerReturned_;
  std::vector<std::unique_ptr<PooledConnection>> idleReaders_;
  std::size_t openReaderCount_ = 0;
};

}  // namespace tarnwick
