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
// checkpoint, which copies what it can without holding anybody up.
//
// Starting the WAL again from its beginning costs three syncs that cannot
// overlap a commit: the WAL's last frames before they are copied, the
// database file before its frames may be overwritten, and the new WAL header
// before the first frame after it (SQLite's rule, so that a write reordered by
// the disk cannot mix old and new frames). A write call that meets them waits
// for all three. So the thread restarts the WAL itself, header included, as
// soon as a passive checkpoint has copied everything and this process has not
// committed since (between calls, in practice); only when writes come back to
// back for so long that the WAL reaches `restartPages` does it hold this
// process's writers for the three syncs. Should the WAL pass `stallPages` all
// the same, the committing writer restarts it itself.
//
// Durability is SQLite's: every checkpoint syncs the WAL before copying its
// frames and syncs the database file before the WAL may start again, whichever
// connection or thread runs it; a process killed halfway through leaves the
// WAL whole, and the next connection copies it again.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/ConnectionConfiguration.h"

struct sqlite3;

namespace tarnwick {

class Checkpointer {
 public:
  // WAL length, in pages, at which a commit asks for a checkpoint.
  static constexpr int requestPages = 1000;
  // WAL length at which the thread holds this process's writers to restart
  // it. The restart holds every writer, of every process, for three syncs
  // (milliseconds each on a busy disk, and the slowest write calls there
  // are); a write of one task on a big board is about 25 pages, so in an
  // unbroken run of writes one in about 400 waits for it. Length costs
  // little else: the passive checkpoints above keep the part of the WAL that
  // readers search short, whatever the file's length.
  static constexpr int restartPages = 9600;
  // WAL length at which the committing writer no longer leaves the work to
  // the thread but restarts the WAL itself: the bound that holds when the
  // thread cannot keep up.
  static constexpr int stallPages = 12400;
  // The size the WAL file is cut back to once it has restarted. Above what the
  // bounds above let it reach, so that the file is kept and written over:
  // cutting it back and growing it again made every restart dearer.
  static constexpr long long walFileLimitBytes = 56LL << 20;
  // The most a restart cuts off a WAL file longer than that (after a bulk
  // import), so that it reaches walFileLimitBytes over several restarts.
  static constexpr long long walShrinkStepBytes = 32LL << 20;
  // After a bulk import the thread goes on cutting the WAL file back, a step
  // at a time this far apart, while nothing else restarts the WAL (an app left
  // idle would otherwise keep a file of a hundred megabytes); it gives up
  // after `shrinkTries` steps that could not restart the WAL (a reader held it).
  static constexpr int shrinkPauseMilliseconds = 100;
  static constexpr int shrinkTries = 20;
  // While a bulk import runs (see Bulk) the WAL only starts again, which
  // holds the writer for the copy of the last frames and two syncs (tens of
  // milliseconds), once it reaches `bulkRestartPages` (128 MB): a first import
  // of a large transcript folder (a few hundred MB, one transaction per file)
  // fits, and its WAL is copied back and restarted after its last commit
  // instead of in the middle of it. Copies beside the writer, which would only
  // take processor time from the import on a machine with few cores, start at
  // `bulkRequestPages`, then follow every `bulkPassPages`. A longer import
  // restarts every so often; past `bulkStallPages` its own commit restarts the
  // WAL.
  static constexpr int bulkRequestPages = 28672;
  static constexpr int bulkPassPages = 4096;
  static constexpr int bulkRestartPages = 32768;
  static constexpr int bulkStallPages = 40960;
  // During a bulk import the thread, not the writer, starts writing the
  // WAL's new frames out to the disk, every this many pages committed, so
  // that the sync of the checkpoint after the import has little left to do.
  static constexpr int bulkWritebackPages = 1024;
  // Before a bulk restart the checkpoint copies the WAL beside the writer,
  // in up to `bulkPasses` passes, until at most this many frames committed
  // meanwhile are left for the restart, which holds the writer.
  static constexpr int bulkRestartBacklogPages = 1000;
  static constexpr int bulkPasses = 6;
  // The size the WAL file is cut back to while a bulk import runs: the
  // import fills it again at once, and cutting 50 MB off the file and
  // growing it back cost the import's writer tens of milliseconds each time.
  static constexpr long long bulkFileLimitBytes = 168LL << 20;
  // How long the restarting checkpoint waits for readers and the writer lock;
  // writers of every process wait for it while it holds the lock, so briefly.
  static constexpr int restartWaitMilliseconds = 50;

  // Checkpoints the database at `file`; the thread and its connection start
  // at the first request. `writerMutex` is the one that serialises this
  // process's writes: the restarting checkpoint holds it, or this process's
  // own back-to-back writes could take the lock in every gap and starve it.
  // Its connection opens as `configuration` says, with its own busy wait.
  Checkpointer(std::filesystem::path file, std::mutex& writerMutex, ConnectionConfiguration configuration = {});
  // Stops the thread (a checkpoint under way finishes first).
  ~Checkpointer();
  // The same, before the writer connection closes; requests are ignored
  // afterwards.
  void stop();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Makes the writer connection's commits wake this checkpointer instead of
  // checkpointing themselves. The thread also commits on it, under the
  // writer mutex, until stop().
  void watch(sqlite3* writer);

  // Asks for a checkpoint; returns at once.
  void request();
  // Asks the thread to start writing the WAL out to the disk; returns at once.
  void requestWriteback();

  // For a process about to close the database: stops the thread, copies the
  // whole WAL into the database file (syncing both, as the last connection's
  // close would), restarts the WAL with the writer's no-op first commit, and
  // has the writer's close leave the WAL and its index in place. The next
  // process to open the file then appends to that WAL: its first write
  // creates no file and syncs nothing. When another connection holds the WAL
  // (a reader on an old snapshot, a checkpoint or write of another process)
  // for longer than restartWaitMilliseconds, nothing changes and the close
  // behaves as usual. Call with no write running, right before the writer
  // closes; the pool's writes must not be used afterwards.
  void handOver();

  // Raises the lengths above to their bulk values for its lifetime; when the
  // last one ends, asks for the checkpoint a commit would have asked for. For
  // a run of many write transactions of this process that rewrite the same
  // pages. Meanwhile the WAL restarts only past bulkRestartPages, and then
  // keeps its file's length; checkpoints copy what they can beside the
  // writer, holding it only for the frames committed since; the thread, not
  // the committing writer, starts the write-back of new frames (see
  // BatchedWalVfs::holdWriteback). When it ends, the checkpoint it asks for
  // copies the WAL beside the writers before it holds them to restart it, and
  // the WAL file shrinks back over the next restarts (walShrinkStepBytes).
  class Bulk {
   public:
    explicit Bulk(Checkpointer& checkpointer);
    ~Bulk();
    Bulk(const Bulk&) = delete;
    Bulk& operator=(const Bulk&) = delete;

   private:
    Checkpointer& checkpointer_;
  };

  // Upkeep of the database's own structures that no write call should pay
  // for (merging the full-text index's segments): `step` runs one short write
  // transaction of its own and returns true while more remains. After a
  // request the thread runs steps until one returns false (or fails), with a
  // pause between them so that this process's writes and those of other
  // processes get the lock in between. Set before the first request.
  void setUpkeep(std::function<bool()> step);
  // Asks for upkeep; returns at once.
  void requestUpkeep();
  // The most steps one request runs: a bound should a step keep reporting
  // work (it cannot, merges end, but the thread must not spin on a fault).
  static constexpr int upkeepStepLimit = 4096;
  static constexpr int upkeepPauseMicroseconds = 300;

  // True while a restarting checkpoint waits for this process's writer mutex.
  // Writers hold back while it is set: std::mutex is not fair, and a process
  // writing back to back would otherwise retake it every time.
  bool restartWaiting() const { return restartWaiting_.load(std::memory_order_acquire); }

 private:
  static int walHook(void* checkpointer, sqlite3* connection, const char* schema, int pages);
  // Sets one of the flags below for the thread (started at the first call).
  void ask(bool& request);
  void serve();
  void checkpoint();
  void writeback();
  void upkeep();
  // One step of cutting back the WAL file a bulk import left long; true when
  // the file is within walFileLimitBytes or another import runs.
  bool shrinkLogFile();
  long long logFileBytes() const;
  // Opens the checkpoint connection when it is not open; false on failure.
  // Both below run under checkpointMutex_.
  bool open();
  struct Outcome {
    bool done = false;
    int logPages = 0;     // the WAL's length in pages
    int copiedPages = 0;  // of which in the database file
  };
  // One checkpoint in `mode`; when `persist`, tried again while busy for up
  // to restartWaitMilliseconds.
  Outcome run(int mode, bool persist = false);
  // After a restarting checkpoint: a commit that changes nothing, so that the
  // restarted WAL's first commit is not a write call's. False when it could
  // not commit.
  bool restartLog(bool stepwise = true);
  // Sets the writer's journal_size_limit; call under the writer mutex.
  void limitLogFile(long long bytes);
  // The same, to walFileLimitBytes or at most walShrinkStepBytes below the
  // WAL file's length, whichever is more.
  void limitLogFileStepwise();

  std::filesystem::path file_;
  ConnectionConfiguration configuration_;
  std::mutex& writerMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;           // a checkpoint
  bool writebackRequested_ = false;  // a write-back of the WAL
  bool upkeepRequested_ = false;     // upkeep steps
  std::function<bool()> upkeep_;
  int shrinkTriesLeft_ = 0;          // steps of cutting back the WAL file
  std::atomic<bool> restartWaiting_{false};
  std::atomic<int> bulk_{0};
  bool stopping_ = false;
  std::thread thread_;
  sqlite3* writer_ = nullptr;
  // The WAL's length in pages after this process's last commit.
  std::atomic<int> walPages_{0};
  // The WAL's length when the last checkpoint of a bulk import had copied it
  // all (0 after a restart): the import asks again once it grew enough.
  std::atomic<int> copiedPages_{0};
  // A bulk import has ended: its next checkpoint copies its long WAL beside
  // the writers first, and holds them only for the restart.
  std::atomic<bool> bulkEnded_{false};
  // The WAL's length at the last write-back request of a bulk import.
  std::atomic<int> writebackPages_{0};
  // Guards the checkpoint connection, which the thread and, past the stall
  // bound, a committing writer use. Taken after writerMutex_, never before.
  std::mutex checkpointMutex_;
  std::unique_ptr<SQLite::Database> connection_;
};

}  // namespace tarnwick
