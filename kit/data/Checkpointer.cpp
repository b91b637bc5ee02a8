#include "data/Checkpointer.h"

#include <sqlite3.h>

#include "data/ConnectionPool.h"

namespace tarnwick {

Checkpointer::Checkpointer(std::filesystem::path file, std::mutex& writerMutex)
    : file_(std::move(file)), writerMutex_(writerMutex) {}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Checkpointer::watch(sqlite3* connection) { sqlite3_wal_hook(connection, &Checkpointer::walHook, this); }

int Checkpointer::walHook(void* checkpointer, sqlite3* connection, const char*, int pages) {
  auto* self = static_cast<Checkpointer*>(checkpointer);
  self->walPages_.store(pages, std::memory_order_relaxed);
  const bool bulk = self->bulk_.load(std::memory_order_relaxed) > 0;
  if (pages >= (bulk ? bulkStallPages : stallPages)) {
    // The thread has not kept up (a machine too busy to schedule it, writes
    // back to back): the committing writer, which holds this process's writer
    // mutex, waits for the checkpoint under way and restarts the WAL itself
    // rather than let it grow without bound.
    std::lock_guard checkpointing(self->checkpointMutex_);
    if (self->open()) self->run(SQLITE_CHECKPOINT_RESTART);
    return SQLITE_OK;
  }
  if (pages >= (bulk ? bulkRequestPages : requestPages)) self->request();
  return SQLITE_OK;
}

Checkpointer::Bulk::Bulk(Checkpointer& checkpointer) : checkpointer_(checkpointer) { checkpointer_.bulk_++; }

Checkpointer::Bulk::~Bulk() {
  if (--checkpointer_.bulk_ == 0 && checkpointer_.walPages_.load(std::memory_order_relaxed) >= requestPages) {
    checkpointer_.request();
  }
}

void Checkpointer::request() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    requested_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  }
  wake_.notify_one();
}

void Checkpointer::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) break;
    requested_ = false;
    lock.unlock();
    checkpoint();
    lock.lock();
  }
  lock.unlock();
  std::lock_guard checkpointing(checkpointMutex_);
  connection_.reset();
}

bool Checkpointer::open() {
  if (connection_) return true;
  try {
    ConnectionConfiguration configuration;
    configuration.busyTimeoutMilliseconds = restartWaitMilliseconds;
    connection_ = std::make_unique<SQLite::Database>(configuration.open(file_));
    connection_->exec("PRAGMA synchronous = NORMAL");
    return true;
  } catch (const std::exception&) {
    connection_.reset();
    return false;  // the next request tries again
  }
}

int Checkpointer::run(int mode) {
  int logPages = 0;
  int copiedPages = 0;
  // Busy (another process is checkpointing) or any other failure leaves the
  // WAL as it is; the next commit asks again.
  if (sqlite3_wal_checkpoint_v2(connection_->getHandle(), nullptr, mode, &logPages, &copiedPages) != SQLITE_OK) {
    return 0;
  }
  return logPages;
}

void Checkpointer::checkpoint() {
  int logPages = 0;
  {
    std::lock_guard checkpointing(checkpointMutex_);
    if (!open()) return;
    logPages = run(SQLITE_CHECKPOINT_PASSIVE);
  }
  // Everything copied is not enough: readers of older snapshots still hold
  // the WAL's frames and the next writer would append rather than restart.
  if (logPages >= restartPages) {
    restartWaiting_.store(true, std::memory_order_release);
    std::lock_guard writes(writerMutex_);
    restartWaiting_.store(false, std::memory_order_release);
    std::lock_guard checkpointing(checkpointMutex_);
    run(SQLITE_CHECKPOINT_RESTART);
  }
}

}  // namespace tarnwick
