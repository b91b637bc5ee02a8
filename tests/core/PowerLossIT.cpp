// Power loss under the store: a file-system layer between SQLite (and our WAL
// layer) and the disk remembers what each file held at its last sync and, at
// a chosen write, sync, truncation or deletion, "loses power": from there on
// nothing reaches the disk. After the run the files are put back as they
// were at their last sync, the store is reopened as the app opens it, and it
// must pass SQLite's integrity check and hold exactly the state after one of
// the Writer's calls, no older than the last call answered before the WAL's
// last sync (with synchronous=NORMAL a commit is durable from the next sync
// of the WAL; the checkpointer's syncs are those).
//
// What the model drops: every byte written to the database, its WAL or a
// journal since that file's last sync (nothing half-written survives, nothing
// written later is kept), and a WAL or journal created since its folder was
// last synced (SQLite syncs the folder at such a file's first sync, and when
// it deletes with a folder sync). Deletions before the crash are taken as
// done; the shared-memory index is not on disk after a restart. The layer
// runs once under our batching layer (as the app runs) and once alone over
// SQLite's own VFS.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/BatchedWalVfs.h"
#include "data/ConnectionPool.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

// ---- The power-loss layer ------------------------------------------------

// What restores a file to its last sync: a write's or truncation's earlier
// bytes and the size before it, undone newest first.
struct Undo {
  sqlite3_int64 offset;
  std::string bytes;
  sqlite3_int64 sizeBefore;
};

struct TrackedFile {
  std::vector<Undo> undo;
  bool createdUnsynced = false;
  bool journal = false;  // a WAL or rollback journal
};

struct PowerState {
  std::mutex mutex;
  std::condition_variable synced;
  std::map<std::string, TrackedFile> files;
  // Writes, truncations, syncs and deletions so far, and the one at which the
  // power goes (0: never).
  long mutations = 0;
  long crashAt = 0;
  bool crashed = false;
  std::vector<long> syncMutations;
  // An order of events: answers of the Writer's calls and syncs of the WAL.
  long clock = 0;
  long lastWalSync = 0;
  long syncs = 0;
};

PowerState power;
sqlite3_vfs* lowerVfs = nullptr;
sqlite3_vfs powerVfs;

struct PowerFile {
  sqlite3_file base;
  sqlite3_file* inner;
  std::string* path;
};

constexpr std::size_t powerInnerOffset = (sizeof(PowerFile) + 15) / 16 * 16;

PowerFile& powerOf(sqlite3_file* file) { return *reinterpret_cast<PowerFile*>(file); }

// Counts a mutation; true when the power is off from this one on.
bool countMutation() {
  ++power.mutations;
  if (!power.crashed && power.crashAt > 0 && power.mutations >= power.crashAt) power.crashed = true;
  return power.crashed;
}

void rememberRange(PowerFile& file, sqlite3_int64 offset, sqlite3_int64 end) {
  sqlite3_int64 size = 0;
  file.inner->pMethods->xFileSize(file.inner, &size);
  Undo undo{offset, {}, size};
  if (offset < size) {
    undo.bytes.resize(static_cast<std::size_t>(std::min(end, size) - offset));
    file.inner->pMethods->xRead(file.inner, undo.bytes.data(), static_cast<int>(undo.bytes.size()), offset);
  }
  power.files[*file.path].undo.push_back(std::move(undo));
}

int powerClose(sqlite3_file* file) {
  PowerFile& f = powerOf(file);
  const int rc = f.inner->pMethods->xClose(f.inner);
  delete f.path;
  f.path = nullptr;
  return rc;
}
int powerRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return powerOf(file).inner->pMethods->xRead(powerOf(file).inner, out, amount, offset);
}
int powerWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  std::lock_guard lock(power.mutex);
  PowerFile& f = powerOf(file);
  countMutation();
  rememberRange(f, offset, offset + amount);
  return f.inner->pMethods->xWrite(f.inner, data, amount, offset);
}
int powerTruncate(sqlite3_file* file, sqlite3_int64 size) {
  std::lock_guard lock(power.mutex);
  PowerFile& f = powerOf(file);
  countMutation();
  rememberRange(f, size, std::numeric_limits<sqlite3_int64>::max());
  return f.inner->pMethods->xTruncate(f.inner, size);
}
int powerSync(sqlite3_file* file, int flags) {
  std::unique_lock lock(power.mutex);
  PowerFile& f = powerOf(file);
  ++power.syncs;
  if (countMutation()) {
    power.synced.notify_all();
    return SQLITE_OK;  // the disk is gone: nothing to wait for
  }
  // What a sync makes durable is this layer's model; the disk's own sync
  // would only make the run slow.
  (void)flags;
  TrackedFile& tracked = power.files[*f.path];
  tracked.undo.clear();
  if (tracked.journal) tracked.createdUnsynced = false;
  if (f.path->ends_with("-wal")) power.lastWalSync = ++power.clock;
  power.syncMutations.push_back(power.mutations);
  power.synced.notify_all();
  return SQLITE_OK;
}
int powerFileSize(sqlite3_file* file, sqlite3_int64* size) {
  return powerOf(file).inner->pMethods->xFileSize(powerOf(file).inner, size);
}
int powerLock(sqlite3_file* file, int level) { return powerOf(file).inner->pMethods->xLock(powerOf(file).inner, level); }
int powerUnlock(sqlite3_file* file, int level) {
  return powerOf(file).inner->pMethods->xUnlock(powerOf(file).inner, level);
}
int powerCheckReservedLock(sqlite3_file* file, int* out) {
  return powerOf(file).inner->pMethods->xCheckReservedLock(powerOf(file).inner, out);
}
int powerFileControl(sqlite3_file* file, int op, void* argument) {
  return powerOf(file).inner->pMethods->xFileControl(powerOf(file).inner, op, argument);
}
int powerSectorSize(sqlite3_file* file) { return powerOf(file).inner->pMethods->xSectorSize(powerOf(file).inner); }
int powerDeviceCharacteristics(sqlite3_file* file) {
  return powerOf(file).inner->pMethods->xDeviceCharacteristics(powerOf(file).inner);
}
int powerShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return powerOf(file).inner->pMethods->xShmMap(powerOf(file).inner, region, size, extend, out);
}
int powerShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return powerOf(file).inner->pMethods->xShmLock(powerOf(file).inner, offset, n, flags);
}
void powerShmBarrier(sqlite3_file* file) { powerOf(file).inner->pMethods->xShmBarrier(powerOf(file).inner); }
int powerShmUnmap(sqlite3_file* file, int deleteFlag) {
  return powerOf(file).inner->pMethods->xShmUnmap(powerOf(file).inner, deleteFlag);
}
int powerFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return powerOf(file).inner->pMethods->xFetch(powerOf(file).inner, offset, amount, out);
}
int powerUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* at) {
  return powerOf(file).inner->pMethods->xUnfetch(powerOf(file).inner, offset, at);
}

const sqlite3_io_methods powerMethods = {
    .iVersion = 3,
    .xClose = powerClose,
    .xRead = powerRead,
    .xWrite = powerWrite,
    .xTruncate = powerTruncate,
    .xSync = powerSync,
    .xFileSize = powerFileSize,
    .xLock = powerLock,
    .xUnlock = powerUnlock,
    .xCheckReservedLock = powerCheckReservedLock,
    .xFileControl = powerFileControl,
    .xSectorSize = powerSectorSize,
    .xDeviceCharacteristics = powerDeviceCharacteristics,
    .xShmMap = powerShmMap,
    .xShmLock = powerShmLock,
    .xShmBarrier = powerShmBarrier,
    .xShmUnmap = powerShmUnmap,
    .xFetch = powerFetch,
    .xUnfetch = powerUnfetch,
};

int powerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  constexpr int tracked = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
  if (!name || (flags & tracked) == 0) return lowerVfs->xOpen(lowerVfs, name, file, flags, outFlags);
  PowerFile& f = powerOf(file);
  f.base.pMethods = nullptr;
  f.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + powerInnerOffset);
  const bool existed = ::access(name, F_OK) == 0;
  const int rc = lowerVfs->xOpen(lowerVfs, name, f.inner, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (f.inner->pMethods) f.inner->pMethods->xClose(f.inner);
    return rc;
  }
  f.path = new std::string(name);
  {
    std::lock_guard lock(power.mutex);
    TrackedFile& state = power.files[*f.path];
    state.journal = (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    if (!existed) state.createdUnsynced = true;
  }
  f.base.pMethods = &powerMethods;
  return SQLITE_OK;
}

int powerDelete(sqlite3_vfs*, const char* name, int syncDir) {
  std::lock_guard lock(power.mutex);
  if (countMutation()) return SQLITE_OK;  // never reaches the disk
  const int rc = lowerVfs->xDelete(lowerVfs, name, syncDir);
  power.files.erase(name);
  if (syncDir) {
    const fs::path folder = fs::path(name).parent_path();
    for (auto& [path, state] : power.files) {
      if (fs::path(path).parent_path() == folder) state.createdUnsynced = false;
    }
  }
  return rc;
}
int powerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return lowerVfs->xAccess(lowerVfs, name, flags, out);
}
int powerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return lowerVfs->xFullPathname(lowerVfs, name, size, out);
}
void* powerDlOpen(sqlite3_vfs*, const char* name) { return lowerVfs->xDlOpen(lowerVfs, name); }
void powerDlError(sqlite3_vfs*, int size, char* out) { lowerVfs->xDlError(lowerVfs, size, out); }
void (*powerDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return lowerVfs->xDlSym(lowerVfs, handle, symbol);
}
void powerDlClose(sqlite3_vfs*, void* handle) { lowerVfs->xDlClose(lowerVfs, handle); }
int powerRandomness(sqlite3_vfs*, int size, char* out) { return lowerVfs->xRandomness(lowerVfs, size, out); }
int powerSleep(sqlite3_vfs*, int micros) { return lowerVfs->xSleep(lowerVfs, micros); }
int powerCurrentTime(sqlite3_vfs*, double* out) { return lowerVfs->xCurrentTime(lowerVfs, out); }
int powerGetLastError(sqlite3_vfs*, int size, char* out) { return lowerVfs->xGetLastError(lowerVfs, size, out); }
int powerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return lowerVfs->xCurrentTimeInt64(lowerVfs, out); }

// Registers the layer over SQLite's own VFS; once.
sqlite3_vfs* powerLayer() {
  static sqlite3_vfs* registered = [] {
    lowerVfs = sqlite3_vfs_find("unix");
    powerVfs = sqlite3_vfs{};
    powerVfs.iVersion = 2;
    powerVfs.szOsFile = static_cast<int>(powerInnerOffset) + lowerVfs->szOsFile;
    powerVfs.mxPathname = lowerVfs->mxPathname;
    powerVfs.zName = "tarnwick-power-loss";
    powerVfs.xOpen = powerOpen;
    powerVfs.xDelete = powerDelete;
    powerVfs.xAccess = powerAccess;
    powerVfs.xFullPathname = powerFullPathname;
    powerVfs.xDlOpen = powerDlOpen;
    powerVfs.xDlError = powerDlError;
    powerVfs.xDlSym = powerDlSym;
    powerVfs.xDlClose = powerDlClose;
    powerVfs.xRandomness = powerRandomness;
    powerVfs.xSleep = powerSleep;
    powerVfs.xCurrentTime = powerCurrentTime;
    powerVfs.xGetLastError = powerGetLastError;
    powerVfs.xCurrentTimeInt64 = powerCurrentTimeInt64;
    sqlite3_vfs_register(&powerVfs, 1);
    return &powerVfs;
  }();
  return registered;
}

// Arms the power cut at mutation `crashAt` (0: none) and forgets everything else.
void resetPower(long crashAt) {
  std::lock_guard lock(power.mutex);
  power.files.clear();
  power.mutations = 0;
  power.crashAt = crashAt;
  power.crashed = false;
  power.syncMutations.clear();
  power.clock = 0;
  power.lastWalSync = 0;
  power.syncs = 0;
}

// With every file closed: puts each file back as it was at its last sync.
void restoreLastSyncs(const fs::path& database) {
  std::lock_guard lock(power.mutex);
  for (auto& [path, state] : power.files) {
    if (state.createdUnsynced) {
      ::unlink(path.c_str());
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    for (auto undo = state.undo.rbegin(); undo != state.undo.rend(); ++undo) {
      if (!undo->bytes.empty()) {
        ASSERT_EQ(::pwrite(fd, undo->bytes.data(), undo->bytes.size(), undo->offset),
                  static_cast<ssize_t>(undo->bytes.size()));
      }
      ASSERT_EQ(::ftruncate(fd, undo->sizeBefore), 0);
    }
    ::close(fd);
  }
  power.files.clear();
  ::unlink((database.string() + "-shm").c_str());
}

// ---- The workload ----------------------------------------------------------

// Every table of the store's own data, in a fixed order (the search index is
// derived from them and upkept in the background).
constexpr const char* dataTables[] = {"projects",    "key_aliases", "milestones",     "plans",       "tasks",
                                      "task_criteria", "task_files", "task_commits",  "notes",       "attachments",
                                      "activity",    "agents",      "agent_sessions", "settings",    "token_usage",
                                      "usage_scan_state"};

std::string contentsOf(SQLite::Database& db) {
  std::string out;
  for (const char* table : dataTables) {
    out += std::string("#") + table + "\n";
    SQLite::Statement rows(db, std::string("SELECT * FROM ") + table + " ORDER BY rowid");
    while (rows.executeStep()) {
      for (int column = 0; column < rows.getColumnCount(); ++column) {
        const SQLite::Column value = rows.getColumn(column);
        if (value.isNull()) {
          out += "<null>";
        } else {
          // A long value (the WAL filler) by its length and ends, uncopied:
          // every state of a run is kept, and it is read after every call.
          const std::string_view text(value.getText(), static_cast<std::size_t>(value.getBytes()));
          out += text.size() <= 256 ? std::string(text)
                                    : std::to_string(text.size()) + ":" + std::string(text.substr(0, 32)) + "…" +
                                          std::string(text.substr(text.size() - 32));
        }
        out += '\x1f';
      }
      out += '\n';
    }
  }
  return out;
}

// One run: the Writer's calls one after another, the checkpointer asked to
// copy the WAL back (and wait for its syncs) between some of them.
struct WorkloadRun {
  std::vector<std::string> states;  // [0] before the first call, [i] after call i
  std::vector<long> answeredAt;     // power.clock when call i returned
};

class PowerLossIT : public test::TempEnvTest {
 protected:
  // The runs' files live in memory where the system offers a folder there:
  // durability is the power layer's model, and a run's megabytes of WAL need
  // not reach a disk (the WAL layer starts their write-back).
  PowerLossIT() {
    std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/tarnwick-power-XXXXXX"
                                                       : (root() / "power-XXXXXX").string();
    if (::mkdtemp(pattern.data())) store_ = pattern;
  }
  ~PowerLossIT() override {
    std::error_code ignored;
    if (!store_.empty()) fs::remove_all(store_, ignored);
  }

  fs::path file() const { return store_ / "tarnwick.sqlite"; }
  fs::path store_;

  // The store as a closed app leaves it (its WAL stays for the next process).
  void copyBaseline(const fs::path& baseline) const {
    ASSERT_FALSE(store_.empty());
    fs::remove_all(store_);
    fs::create_directories(store_);
    fs::copy_file(baseline, file());
    const fs::path wal = baseline.string() + "-wal";
    if (fs::exists(wal)) fs::copy_file(wal, file().string() + "-wal");
  }

  static long syncsSoFar() {
    std::lock_guard lock(power.mutex);
    return power.syncs;
  }

  // Asks for a checkpoint and waits for the syncs it makes (the WAL's and the
  // database file's), or a second. The commit that filled the WAL asked for
  // it already: `before` is the count of syncs from before that commit.
  static void checkpoint(TarnwickDatabase& database, long before) {
    database.pool()->checkpointer().request();
    std::unique_lock lock(power.mutex);
    power.synced.wait_for(lock, std::chrono::seconds(1), [&] { return power.syncs >= before + 2; });
  }

  WorkloadRun runWorkload() {
    WorkloadRun run;
    auto database = TarnwickDatabase::open(file());
    Writer writer(database);
    auto contents = [&] { return database->read([](SQLite::Database& db) { return contentsOf(db); }); };
    // Notes a call's answer and the state it left; true once the power is
    // off, after which nothing more can reach the disk.
    auto answer = [&](WorkloadRun& into) {
      bool off = false;
      {
        std::lock_guard lock(power.mutex);
        into.answeredAt.push_back(++power.clock);
        off = power.crashed;
      }
      into.states.push_back(contents());
      return off;
    };
    run.states.push_back(contents());
    run.answeredAt.push_back(0);

    std::string project, other, plan;
    std::vector<Task> tasks;
    const std::vector<std::function<void()>> calls{
        [&] { project = writer.createProject("Power", std::nullopt, "PW", "human").project.id; },
        [&] {
          tasks = writer.addTasks(project,
                                  {TaskInput("First", "one", 1, TaskType::feature, TaskStatus::todo, std::nullopt,
                                             "M1", {"a", "b"}, {"x"}),
                                   TaskInput("Second"), TaskInput("Third", std::string(3000, 'd'))},
                                  "human");
        },
        [&] {
          plan = writer.writePlan(project, "Plan", "body", std::nullopt, std::nullopt, {TaskInput("Planned")}, "human")
                     .plan.id;
        },
        [&] { writer.reportBug(project, BugInput("Crash", BugSeverity::high, "steps"), "human"); },
        [&] {
          TaskUpdate update;
          update.title = "First, renamed";
          update.priority = 0;
          update.tags = std::vector<std::string>{"y", "z"};
          update.checkCriteria = std::vector<std::string>{"1"};
          update.addCriteria = std::vector<std::string>{"c"};
          update.filesTouched = std::vector<std::string>{"src/a.cpp"};
          update.planId = TriState<std::string>::set(plan);
          writer.updateTask(tasks[0].id, update, "human");
        },
        [&] { writer.ensureAgent("agent-power", "Power Agent", "PA", "blue", std::nullopt); },
        [&] { writer.startSession("session-power", "agent-power", "cli", "1.0", 42, "/tmp", project); },
        [&] { writer.nextTask(project, "agent-power", std::string("session-power"), true); },
        [&] { writer.touchSession("session-power", project); },
        [&] { writer.addNote(project, tasks[1].id, "A note", "agent-power"); },
        [&] { writer.addAttachment(tasks[1].id, "shot.png"); },
        [&] { writer.recordGitCommit(project, tasks[1].number, "0123456789abcdef", "Fix it", "2026-01-01T00:00:00Z", true); },
        [&] { writer.setSetting("power.setting", "on"); },
        [&] { writer.renameProject(project, "Power, renamed", "human"); },
        [&] { writer.renameProjectPrefix(project, "PX", "human"); },
        [&] { writer.setProjectRepoPath(project, (root() / "repo").string(), "human"); },
        [&] {
          TaskUpdate update;
          update.sortOrder = tasks[2].sortOrder + 0.0001;
          writer.updateTask(tasks[1].id, update, "human");
        },
        [&] { writer.renormalizeColumn(project, TaskStatus::todo, "human"); },
        [&] { writer.softDeleteTask(tasks[2].id, "human"); },
        [&] { writer.restoreTask(tasks[2].id, "human"); },
        [&] { writer.softDeleteTask(tasks[2].id, "human"); },
        [&] { writer.purgeTask(tasks[2].id); },
        [&] { writer.purgeExpiredTrash(0); },
        [&] { writer.renameAgent("agent-power", "Renamed Agent"); },
        [&] { writer.setAgentHidden("agent-power", true); },
        [&] { writer.ensureAgent("agent-spare", "Spare", "SP", "red", std::nullopt); },
        [&] { writer.deleteAgent("agent-spare"); },
        [&] { other = writer.createProject("Other", std::nullopt, "OT", "human").project.id; },
        [&] { writer.archiveProject(other, "human"); },
        [&] { writer.softDeleteProject(other, "human"); },
        [&] { writer.restoreProject(other, "human"); },
        [&] {
          // Many pages in one commit.
          std::vector<TaskInput> many;
          for (int i = 0; i < 50; ++i) many.emplace_back("Bulk " + std::to_string(i), std::string(2000, 'a' + i % 26));
          writer.addTasks(project, many, "human");
        },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
      calls[i]();
      // The call's commit may have been made durable by a checkpoint before
      // it returned and before the power went: its state counts.
      if (answer(run)) break;
      if (i % 12 == 11) {
        // The checkpointer copies a WAL of requestPages or more: one
        // setting's value fills it.
        const long before = syncsSoFar();
        writer.setSetting("power.filler", std::string(Checkpointer::requestPages * 4200, static_cast<char>('a' + i)));
        if (answer(run)) break;
        checkpoint(*database, before);
      }
    }
    return run;
  }

  // Runs the workload with the power cut at `crashAt`, restores the last
  // syncs and checks the store as the app reopens it.
  void crashAndCheck(long crashAt, const fs::path& baseline, bool ours) {
    SCOPED_TRACE("power cut at mutation " + std::to_string(crashAt));
    copyBaseline(baseline);
    if (!ours) sqlite3_vfs_register(powerLayer(), 1);
    resetPower(crashAt);
    WorkloadRun run = runWorkload();
    long lastWalSync = 0;
    {
      std::lock_guard lock(power.mutex);
      lastWalSync = power.lastWalSync;
    }
    restoreLastSyncs(file());
    resetPower(0);
    // The app's own layer, whichever ran before.
    sqlite3_vfs_register(sqlite3_vfs_find(BatchedWalVfs::name()), 1);

    std::size_t durable = 0;  // the last call answered before the WAL's last sync
    for (std::size_t i = 0; i < run.answeredAt.size(); ++i) {
      if (run.answeredAt[i] < lastWalSync) durable = i;
    }
    auto database = TarnwickDatabase::open(file());
    const auto [integrity, contents] = database->read([](SQLite::Database& db) {
      return std::pair(db.execAndGet("PRAGMA integrity_check").getString(), contentsOf(db));
    });
    EXPECT_EQ(integrity, "ok");
    // The latest state it matches: a call that changes nothing (a column
    // already in order, an empty trash) leaves the same state as the call
    // before it, and the store holding it has both behind it. The first match
    // would count such a call as lost whenever the WAL's last sync, made by
    // the checkpointer's thread at a moment of its own, fell right after it.
    auto state = std::find(run.states.rbegin(), run.states.rend(), contents);
    ASSERT_NE(state, run.states.rend()) << "the store holds no state the Writer left: " << contents << "\nlast: "
                                        << run.states.back() << "\nanswered " << run.answeredAt.size() - 1
                                        << ", durable " << durable;
    EXPECT_GE(static_cast<std::size_t>(run.states.rend() - state - 1), durable)
        << "calls answered before the last sync are lost";
  }

  // Crash points: spread over the run, and right before and after every sync.
  static std::vector<long> crashPoints(long mutations, const std::vector<long>& syncs, std::size_t spread) {
    std::vector<long> points;
    for (std::size_t i = 1; i <= spread; ++i) points.push_back(static_cast<long>(i * mutations / (spread + 1)) + 1);
    for (long sync : syncs) {
      points.push_back(sync);
      points.push_back(sync + 1);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
  }

  void runAll(bool ours) {
    // The power layer under ours, as the app runs; then either.
    powerLayer();
    ASSERT_TRUE(BatchedWalVfs::install());
    if (sqlite3_vfs_find(BatchedWalVfs::name())->pAppData != powerLayer()) {
      GTEST_SKIP() << "the WAL layer was installed over another VFS earlier in this process; run this test alone";
    }
    const fs::path baseline = root() / "baseline.sqlite";
    TarnwickDatabase::open(baseline).reset();

    // A run without a cut counts the mutations and syncs.
    copyBaseline(baseline);
    if (!ours) sqlite3_vfs_register(powerLayer(), 1);
    resetPower(0);
    runWorkload();
    long mutations = 0;
    std::vector<long> syncs;
    {
      std::lock_guard lock(power.mutex);
      mutations = power.mutations;
      syncs = power.syncMutations;
    }
    sqlite3_vfs_register(sqlite3_vfs_find(BatchedWalVfs::name()), 1);
    ASSERT_GT(syncs.size(), 4u) << "the checkpointer synced too little to test";

    const auto points = crashPoints(mutations, syncs, 24);
    for (long point : points) {
      crashAndCheck(point, baseline, ours);
      if (HasFatalFailure()) return;
    }
    std::printf("%s: %zu power cuts over %ld mutations (%zu syncs)\n", ours ? "batched WAL layer" : "SQLite's own VFS",
                points.size(), mutations, syncs.size());
  }
};

TEST_F(PowerLossIT, OurWalLayerLosesNoAnsweredWriteBeforeTheLastSync) { runAll(true); }

TEST_F(PowerLossIT, SQLitesOwnVfsLosesNoAnsweredWriteBeforeTheLastSync) { runAll(false); }

}  // namespace
}  // namespace tarnwick
