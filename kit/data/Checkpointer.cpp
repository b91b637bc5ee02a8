#include "data/Checkpointer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "data/BatchedWalVfs.h"
#include "data/ConnectionPool.h"
#include "data/DatabaseFiles.h"

namespace tarnwick {

Checkpointer::Checkpointer(std::filesystem::path file, std::mutex& writerMutex, ConnectionConfiguration configuration)
    : file_(std::move(file)), configuration_(std::move(configuration)), writerMutex_(writerMutex) {}

Checkpointer::~Checkpointer() { stop(); }

void Checkpointer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Checkpointer::watch(sqlite3* writer) {
  writer_ = writer;
  sqlite3_wal_hook(writer, &Checkpointer::walHook, this);
}

int Checkpointer::walHook(void* checkpointer, sqlite3*, const char*, int pages) {
  auto* self = static_cast<Checkpointer*>(checkpointer);
  self->walPages_.store(pages, std::memory_order_release);
  const bool bulk = self->bulk_.load(std::memory_order_relaxed) > 0;
  if (pages >= (bulk ? bulkStallPages : stallPages)) {
    // The thread has not kept up (a machine too busy to schedule it, a
    // commit that wrote thousands of pages): the committing writer, which
    // holds this process's writer mutex, waits for the checkpoint under way
    // and restarts the WAL itself rather than let it grow without bound.
    std::lock_guard checkpointing(self->checkpointMutex_);
    if (self->open()) self->run(SQLITE_CHECKPOINT_RESTART, true);
    return SQLITE_OK;
  }
  if (bulk) {
    const int written = self->writebackPages_.load(std::memory_order_relaxed);
    if (pages >= written + bulkWritebackPages || pages < written) {
      self->writebackPages_.store(pages, std::memory_order_relaxed);
      self->requestWriteback();
    }
    // Each request copies the WAL beside the writer; asking on every commit
    // would keep a core copying the same pages over and over.
    const int copied = self->copiedPages_.load(std::memory_order_relaxed);
    if (pages >= bulkRequestPages && (pages >= copied + bulkPassPages || pages < copied)) self->request();
    return SQLITE_OK;
  }
  if (pages >= requestPages) self->request();
  return SQLITE_OK;
}

Checkpointer::Bulk::Bulk(Checkpointer& checkpointer) : checkpointer_(checkpointer) {
  std::lock_guard writes(checkpointer_.writerMutex_);
  if (checkpointer_.bulk_++ == 0) checkpointer_.limitLogFile(bulkFileLimitBytes);
  BatchedWalVfs::holdWriteback();
}

Checkpointer::Bulk::~Bulk() {
  BatchedWalVfs::releaseWriteback();
  {
    std::lock_guard writes(checkpointer_.writerMutex_);
    if (--checkpointer_.bulk_ > 0) return;
    checkpointer_.limitLogFileStepwise();
  }
  {
    std::lock_guard lock(checkpointer_.mutex_);
    checkpointer_.shrinkTriesLeft_ = shrinkTries;
  }
  checkpointer_.wake_.notify_one();
  if (checkpointer_.walPages_.load(std::memory_order_relaxed) >= requestPages) {
    checkpointer_.bulkEnded_.store(true, std::memory_order_release);
    checkpointer_.request();
  }
}

void Checkpointer::limitLogFileStepwise() {
  // A WAL file a bulk import left long is cut back by at most
  // walShrinkStepBytes a restart: dropping a hundred megabytes of it at once
  // held every writer for tens of milliseconds.
  limitLogFile(std::max(walFileLimitBytes, logFileBytes() - walShrinkStepBytes));
}

long long Checkpointer::logFileBytes() const {
  std::error_code missing;
  const auto length = std::filesystem::file_size(companionFile(file_, "-wal"), missing);
  return missing ? 0 : static_cast<long long>(length);
}

void Checkpointer::limitLogFile(long long bytes) {
  // Takes effect at the WAL's next restart.
  if (writer_) {
    sqlite3_exec(writer_, ("PRAGMA journal_size_limit = " + std::to_string(bytes)).c_str(), nullptr, nullptr,
                 nullptr);
  }
}

void Checkpointer::request() { ask(requested_); }

void Checkpointer::setUpkeep(std::function<bool()> step) {
  std::lock_guard lock(mutex_);
  upkeep_ = std::move(step);
}

void Checkpointer::requestUpkeep() {
  {
    std::lock_guard lock(mutex_);
    if (!upkeep_) return;
  }
  ask(upkeepRequested_);
}

void Checkpointer::upkeep() {
  for (int step = 0; step < upkeepStepLimit; ++step) {
    bool more = false;
    try {
      more = upkeep_();
    } catch (const std::exception&) {
      // Busy past the timeout, a full disk: the next write asks again, and
      // meanwhile nothing is lost but a merge.
      return;
    }
    if (!more) return;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    // std::mutex is not fair: without a pause this thread would retake the
    // writer mutex ahead of a waiting write call every time.
    std::this_thread::sleep_for(std::chrono::microseconds(upkeepPauseMicroseconds));
  }
}

void Checkpointer::requestWriteback() { ask(writebackRequested_); }

void Checkpointer::ask(bool& request) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    request = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  }
  wake_.notify_one();
}

void Checkpointer::serve() {
  std::unique_lock lock(mutex_);
  const auto asked = [this] { return requested_ || writebackRequested_ || upkeepRequested_ || stopping_; };
  for (;;) {
    if (shrinkTriesLeft_ == 0) {
      wake_.wait(lock, asked);
    } else if (!wake_.wait_for(lock, std::chrono::milliseconds(shrinkPauseMilliseconds), asked)) {
      lock.unlock();
      const bool done = shrinkLogFile();
      lock.lock();
      shrinkTriesLeft_ = done ? 0 : std::max(0, shrinkTriesLeft_ - 1);
      continue;
    }
    if (stopping_) break;
    const bool writeOut = std::exchange(writebackRequested_, false);
    const bool copy = std::exchange(requested_, false);
    const bool tidy = std::exchange(upkeepRequested_, false);
    lock.unlock();
    if (writeOut) writeback();
    if (copy) checkpoint();
    if (tidy) upkeep();
    lock.lock();
  }
  lock.unlock();
  std::lock_guard checkpointing(checkpointMutex_);
  connection_.reset();
}

void Checkpointer::writeback() {
  // A descriptor of its own: the kernel writes back the file's dirty pages
  // whichever descriptor asks, and the writer's stays the writer's.
  const int fd = ::open(companionFile(file_, "-wal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  ::close(fd);
}

bool Checkpointer::open() {
  if (connection_) return true;
  try {
    ConnectionConfiguration configuration = configuration_;
    configuration.busyTimeoutMilliseconds = restartWaitMilliseconds;
    connection_ = std::make_unique<SQLite::Database>(configuration.open(file_));
    connection_->exec("PRAGMA synchronous = NORMAL");
    return true;
  } catch (const std::exception&) {
    connection_.reset();
    return false;  // the next request tries again
  }
}

Checkpointer::Outcome Checkpointer::run(int mode, bool persist) {
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(restartWaitMilliseconds);
  for (;;) {
    const int result = sqlite3_wal_checkpoint_v2(connection_->getHandle(), nullptr, mode, &outcome.logPages,
                                                 &outcome.copiedPages);
    outcome.done = result == SQLITE_OK;
    // Busy (another process is checkpointing) or any other failure leaves the
    // WAL as it is; the next commit asks again. Only at the bound does the
    // restart persist: SQLite answers busy without waiting while another
    // process's checkpoint runs, and with several processes one nearly always
    // does, so the WAL grew past its bound.
    if (result != SQLITE_BUSY || !persist || std::chrono::steady_clock::now() >= deadline) {
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

namespace {

int readUserVersion(void* version, int, char** values, char**) {
  if (values[0]) *static_cast<int*>(version) = std::atoi(values[0]);
  return 0;
}

}  // namespace

bool Checkpointer::shrinkLogFile() {
  if (bulk_.load(std::memory_order_acquire) > 0) return true;  // its own end starts this again
  if (logFileBytes() <= walFileLimitBytes) return true;
  // Only between this process's writes: a write under way now finishes first
  // and the next pause tries again.
  std::unique_lock writes(writerMutex_, std::try_to_lock);
  if (!writes.owns_lock()) return false;
  std::lock_guard checkpointing(checkpointMutex_);
  if (!open()) return false;
  const Outcome restart = run(SQLITE_CHECKPOINT_RESTART);
  if (!restart.done || restart.copiedPages != restart.logPages) return false;
  copiedPages_.store(0, std::memory_order_relaxed);
  return restartLog() && logFileBytes() <= walFileLimitBytes;
}

bool Checkpointer::restartLog(bool stepwise) {
  // The first commit after a restart writes the WAL's new header, syncs it
  // and cuts the file back to its size limit. A commit of page one as it is
  // (the user version written back unchanged) pays for that here instead of
  // the next write call. It runs on the writer connection, under the writer
  // mutex, so that it is the writer's own commit: what the writer remembers
  // between transactions stays valid.
  if (stepwise && bulk_.load(std::memory_order_acquire) == 0) limitLogFileStepwise();
  int version = 0;
  if (sqlite3_exec(writer_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (sqlite3_exec(writer_, "PRAGMA user_version", &readUserVersion, &version, nullptr) != SQLITE_OK ||
      sqlite3_exec(writer_, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr,
                   nullptr) != SQLITE_OK ||
      sqlite3_exec(writer_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (sqlite3_get_autocommit(writer_) == 0) sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

void Checkpointer::handOver() {
  stop();
  if (writer_ == nullptr) return;
  std::lock_guard writes(writerMutex_);
  // On the writer itself, which nothing else uses any more: opening the
  // checkpoint connection would cost the exit another schema read. It waits
  // no longer for readers than the thread's restarts do.
  ConnectionConfiguration::setBusyWait(writer_, restartWaitMilliseconds);
  int logPages = 0;
  int copiedPages = 0;
  const int result =
      sqlite3_wal_checkpoint_v2(writer_, nullptr, SQLITE_CHECKPOINT_RESTART, &logPages, &copiedPages);
  ConnectionConfiguration::setBusyWait(writer_, ConnectionConfiguration{}.busyTimeoutMilliseconds);
  if (result != SQLITE_OK || copiedPages != logPages) return;
  // Everything committed here is now in the database file and synced. The
  // one frame left in the WAL is the no-op commit: losing it loses nothing,
  // so nothing need copy it back before the file is closed.
  // The WAL file left for the next process is cut back to its usual limit
  // at once: nothing of this process waits for it any more.
  limitLogFile(walFileLimitBytes);
  if (restartLog(false)) sqlite3_db_config(writer_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Checkpointer::checkpoint() {
  // A request left from before the last restart: copying the thread's own
  // commit would only make the next write call restart the WAL again.
  if (walPages_.load(std::memory_order_acquire) < requestPages) return;
  std::unique_lock writes(writerMutex_, std::defer_lock);
  // Past the restart length already: copying more first would only let the
  // WAL grow further meanwhile. Not so during a bulk import, whose WAL is
  // long at every request: copying it (and syncing the WAL and the database
  // file) beside the writer leaves only the frames committed since to copy
  // while the writer waits.
  const bool bulk = bulk_.load(std::memory_order_acquire) > 0;
  const bool beside = bulk || bulkEnded_.exchange(false, std::memory_order_acq_rel);
  if (walPages_.load(std::memory_order_acquire) < restartPages || beside) {
    Outcome passive;
    for (int pass = 0;; ++pass) {
      {
        std::lock_guard checkpointing(checkpointMutex_);
        if (!open()) return;
        passive = run(SQLITE_CHECKPOINT_PASSIVE);
      }
      if (!passive.done) return;
      const int now = walPages_.load(std::memory_order_acquire);
      if (bulk && passive.copiedPages == passive.logPages) {
        copiedPages_.store(passive.logPages, std::memory_order_relaxed);
      }
      // Short of its restart length the import's WAL only grows: what is
      // copied now the restart after the import need not copy.
      if (bulk && now < bulkRestartPages) return;
      // The import's writer went on committing meanwhile: copy those frames
      // beside it too, until few are left for it to wait for, or until
      // another pass would let it reach the stall length first.
      const int backlog = now - passive.copiedPages;
      if (!beside || pass + 1 >= bulkPasses || backlog <= bulkRestartBacklogPages ||
          now + backlog >= (bulk ? bulkStallPages : stallPages)) {
        break;
      }
    }
    if (std::max(passive.logPages, walPages_.load(std::memory_order_acquire)) < restartPages) {
      // Everything copied and nothing committed here since: restarting now
      // costs no write call anything, unless one starts meanwhile.
      if (passive.logPages < requestPages || passive.copiedPages != passive.logPages) return;
      if (!writes.try_lock()) return;
      if (walPages_.load(std::memory_order_acquire) != passive.logPages) return;
    }
  }
  if (!writes.owns_lock()) {
    // Long, and writes keep coming: hold this process's writers while the
    // frames committed since are copied, so that the WAL can start again.
    restartWaiting_.store(true, std::memory_order_release);
    writes.lock();
    restartWaiting_.store(false, std::memory_order_release);
    // A write of this process found the WAL past the stall length meanwhile
    // and started it again itself: restarting it once more would only hold
    // the writers for another header sync.
    if (walPages_.load(std::memory_order_acquire) < requestPages) return;
  }
  std::lock_guard checkpointing(checkpointMutex_);
  if (!open()) return;
  const Outcome restart = run(SQLITE_CHECKPOINT_RESTART);
  if (restart.done && restart.copiedPages == restart.logPages) {
    copiedPages_.store(0, std::memory_order_relaxed);
    restartLog();
  }
}

}  // namespace tarnwick
