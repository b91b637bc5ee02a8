#pragma once
// Copies the WAL back into the database file on a thread of its own, so that
// no write call pays for a checkpoint and the WAL stays bounded while several
// processes write and read.
//
// SQLite's own rule checkpoints on the committing connection, inside the call
// that committed, once the WAL passes 1,000 pages; and its passive checkpoint
// never completes while other processes keep reading older snapshots, so the
// WAL then grows without limit. Here the writer's commit only wakes this
// thread (through the connection's WAL hook). The thread runs a passive
// checkpoint, which copies what it can without holding anybody up; only when
// the WAL is still long afterwards does it run a restarting checkpoint, which
// waits a short while for the last readers of old snapshots so that the next
// writer starts the WAL from its beginning again. Should the WAL grow past a
// hard bound all the same, the committing writer restarts it itself.
//
// Durability is SQLite's: a checkpoint syncs the WAL before copying frames
// and syncs the database file before the WAL may be restarted, whichever
// connection or thread runs it.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

struct sqlite3;

namespace tarnwick {

class Checkpointer {
 public:
  // WAL length, in pages, at which a commit asks for a checkpoint.
  static constexpr int requestPages = 1000;
  // WAL length left after the passive checkpoint at which the thread forces a
  // restart.
  static constexpr int restartPages = 2000;
  // WAL length at which the committing writer no longer leaves the work to
  // the thread but restarts the WAL itself: the bound that holds when the
  // thread cannot keep up.
  static constexpr int stallPages = 3000;
  // The size the WAL file is cut back to once it has restarted.
  static constexpr long long walFileLimitBytes = 4LL << 20;
  // The request and stall lengths while a bulk import runs (see Bulk): the
  // WAL may reach 64 MB before it is copied back, so the leaves that each of
  // the import's many small transactions rewrites are copied back a few times
  // rather than once per thousand pages.
  static constexpr int bulkRequestPages = 16000;
  static constexpr int bulkStallPages = 20000;
  // How long the restarting checkpoint waits for readers and the writer lock;
  // writers of every process wait for it while it holds the lock, so briefly.
  static constexpr int restartWaitMilliseconds = 50;

  // Checkpoints the database at `file`; the thread and its connection start
  // at the first request. `writerMutex` is the one that serialises this
  // process's writes: the restarting checkpoint holds it, or this process's
  // own back-to-back writes could take the lock in every gap and starve it.
  Checkpointer(std::filesystem::path file, std::mutex& writerMutex);
  // Stops the thread (a checkpoint under way finishes first).
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Makes `connection`'s commits wake this checkpointer instead of
  // checkpointing themselves. The checkpointer must outlive the hook (the
  // pool closes its writer first).
  void watch(sqlite3* connection);

  // Asks for a checkpoint; returns at once.
  void request();

  // Raises the lengths above to their bulk values for its lifetime; when the
  // last one ends, asks for the checkpoint a commit would have asked for. For
  // a run of many write transactions of this process that rewrite the same
  // pages.
  class Bulk {
   public:
    explicit Bulk(Checkpointer& checkpointer);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    Checkpointer& checkpointer_;
  };

  // True while a restarting checkpoint waits for this process's writer mutex.
  // Writers hold back while it is set: std::mutex is not fair, and a process
  // writing back to back would otherwise retake it every time.
  bool restartWaiting() const { return restartWaiting_.load(std::memory_order_acquire); }

 private:
  static int walHook(void* checkpointer, sqlite3* connection, const char* schema, int pages);
  void serve();
  void checkpoint();
  // Opens the checkpoint connection when it is not open; false on failure.
  // Both below run under checkpointMutex_.
  bool open();
  // One checkpoint in `mode`; the WAL's length in pages, 0 when it failed.
  int run(int mode);

  std::filesystem::path file_;
  std::mutex& writerMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  std::atomic<bool> restartWaiting_{false};
  std::atomic<int> bulk_{0};
  std::atomic<int> walPages_{0};  // the WAL's length at this process's last commit
  bool stopping_ = false;
  std::thread thread_;
  // Guards the checkpoint connection, which the thread and, past the stall
  // bound, a committing writer use. Taken after writerMutex_, never before.
  std::mutex checkpointMutex_;
  std::unique_ptr<SQLite::Database> connection_;
};

}  // namespace tarnwick
