#include "data/BatchedWalVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include <sqlite3.h>

namespace tarnwick {

namespace {

constexpr int frameHeaderBytes = 24;
// The most the default VFS writes in one call: it takes a write's length
// modulo 128 KiB.
constexpr std::size_t writeChunkBytes = 124 * 1024;

// What a WAL holds back: one run of frames appended back to back.
struct Run {
  std::string bytes;
  sqlite3_int64 start = 0;
  // The run ends with a frame header whose page has not come yet.
  bool headerPending = false;
  // That header marks a commit: the run goes out with its page.
  bool commitPending = false;
  // After a page written over in place, SQLite rewrites the checksums of
  // the frames after it, headers without pages; until the WAL starts again,
  // everything goes straight to the file.
  bool writeThrough = false;
  // Where the read just before started (-1 after any write): SQLite reads a
  // frame right before rewriting its header.
  sqlite3_int64 lastRead = -1;
  // A descriptor of the WAL of our own, for starting its write-back, and
  // where the frames not yet handed to it start (-1: none).
  int fd = -1;
  sqlite3_int64 writebackFrom = -1;

  sqlite3_int64 end() const { return start + static_cast<sqlite3_int64>(bytes.size()); }
};

// The sqlite3_file of a WAL: SQLite's part, then ours, then the default VFS's
// file, which lies in the same allocation.
struct WalFile {
  sqlite3_file base;
  sqlite3_file* inner;
  Run* run;
};

constexpr std::size_t innerOffset = (sizeof(WalFile) + 15) / 16 * 16;

sqlite3_vfs* defaultVfs = nullptr;
sqlite3_vfs layer;

WalFile& walOf(sqlite3_file* file) { return *reinterpret_cast<WalFile*>(file); }

std::uint32_t bigEndian32(const void* at) {
  const auto* b = static_cast<const unsigned char*>(at);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
}

// Starts writing the frames committed since the last call out to the disk,
// once there are enough of them, without waiting for it: the checkpoint that
// syncs the WAL then finds little left to write.
std::atomic<int> writebackHolds{0};

void startWriteback(Run& run, sqlite3_int64 end) {
  if (run.fd < 0 || run.writebackFrom < 0) return;
  if (writebackHolds.load(std::memory_order_relaxed) > 0) {
    // Left to the next sync, also once the hold ends: a write call should
    // not start the write-back of a whole import.
    run.writebackFrom = end;
    return;
  }
  if (end - run.writebackFrom < static_cast<sqlite3_int64>(BatchedWalVfs::writebackBytes)) return;
  ::sync_file_range(run.fd, run.writebackFrom, end - run.writebackFrom, SYNC_FILE_RANGE_WRITE);
  run.writebackFrom = end;
}

int flush(WalFile& wal) {
  Run& run = *wal.run;
  const bool commit = run.commitPending;
  run.headerPending = false;
  run.commitPending = false;
  if (run.bytes.empty()) return SQLITE_OK;
  if (run.writebackFrom < 0 || run.start < run.writebackFrom) run.writebackFrom = run.start;
  const sqlite3_int64 end = run.end();
  int rc = SQLITE_OK;
  for (std::size_t done = 0; done < run.bytes.size() && rc == SQLITE_OK; done += writeChunkBytes) {
    const std::size_t amount = std::min(writeChunkBytes, run.bytes.size() - done);
    rc = wal.inner->pMethods->xWrite(wal.inner, run.bytes.data() + done, static_cast<int>(amount),
                                     run.start + static_cast<sqlite3_int64>(done));
  }
  run.bytes.clear();
  if (rc == SQLITE_OK && commit) startWriteback(run, end);
  return rc;
}

int walClose(sqlite3_file* file) {
  WalFile& wal = walOf(file);
  const int flushed = flush(wal);
  const int closed = wal.inner->pMethods->xClose(wal.inner);
  if (wal.run->fd >= 0) ::close(wal.run->fd);
  delete wal.run;
  wal.run = nullptr;
  return flushed != SQLITE_OK ? flushed : closed;
}

int walRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  WalFile& wal = walOf(file);
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  wal.run->lastRead = offset;
  return wal.inner->pMethods->xRead(wal.inner, out, amount, offset);
}

int walWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  WalFile& wal = walOf(file);
  Run& run = *wal.run;
  const sqlite3_int64 lastRead = std::exchange(run.lastRead, -1);
  if (offset != 0 && !run.writeThrough) {
    // A frame's header: starts a run or continues the one pending.
    if (amount == frameHeaderBytes && !run.headerPending && offset != lastRead) {
      if (!run.bytes.empty() && offset != run.end()) {
        if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
      }
      if (run.bytes.empty()) run.start = offset;
      run.bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(amount));
      run.headerPending = true;
      // Bytes 4-7: the database's size after a commit, zero otherwise.
      run.commitPending = bigEndian32(static_cast<const char*>(data) + 4) != 0;
      return SQLITE_OK;
    }
    // The page of the pending header.
    if (run.headerPending && offset == run.end()) {
      run.bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(amount));
      run.headerPending = false;
      if (run.commitPending || run.bytes.size() >= BatchedWalVfs::maximumRunBytes) return flush(wal);
      return SQLITE_OK;
    }
  }
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  const int rc = wal.inner->pMethods->xWrite(wal.inner, data, amount, offset);
  if (offset == 0) {
    // The WAL header: the log starts again.
    run.writeThrough = false;
    run.writebackFrom = -1;
  } else if (amount == frameHeaderBytes && offset == lastRead &&
             bigEndian32(static_cast<const char*>(data) + 4) != 0) {
    // The commit frame's header, rewritten last: the transaction is done.
    run.writeThrough = false;
  } else {
    run.writeThrough = true;
  }
  return rc;
}

int walTruncate(sqlite3_file* file, sqlite3_int64 size) {
  WalFile& wal = walOf(file);
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  return wal.inner->pMethods->xTruncate(wal.inner, size);
}

int walSync(sqlite3_file* file, int flags) {
  WalFile& wal = walOf(file);
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  return wal.inner->pMethods->xSync(wal.inner, flags);
}

int walFileSize(sqlite3_file* file, sqlite3_int64* size) {
  WalFile& wal = walOf(file);
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  return wal.inner->pMethods->xFileSize(wal.inner, size);
}

int walLock(sqlite3_file* file, int level) {
  WalFile& wal = walOf(file);
  return wal.inner->pMethods->xLock(wal.inner, level);
}

int walUnlock(sqlite3_file* file, int level) {
  WalFile& wal = walOf(file);
  return wal.inner->pMethods->xUnlock(wal.inner, level);
}

int walCheckReservedLock(sqlite3_file* file, int* out) {
  WalFile& wal = walOf(file);
  return wal.inner->pMethods->xCheckReservedLock(wal.inner, out);
}

int walFileControl(sqlite3_file* file, int op, void* argument) {
  WalFile& wal = walOf(file);
  if (const int rc = flush(wal); rc != SQLITE_OK) return rc;
  return wal.inner->pMethods->xFileControl(wal.inner, op, argument);
}

int walSectorSize(sqlite3_file* file) {
  WalFile& wal = walOf(file);
  return wal.inner->pMethods->xSectorSize(wal.inner);
}

int walDeviceCharacteristics(sqlite3_file* file) {
  WalFile& wal = walOf(file);
  return wal.inner->pMethods->xDeviceCharacteristics(wal.inner);
}

// Version 1: a WAL is never memory-mapped and has no shared memory of its own.
const sqlite3_io_methods walMethods = {
    .iVersion = 1,
    .xClose = walClose,
    .xRead = walRead,
    .xWrite = walWrite,
    .xTruncate = walTruncate,
    .xSync = walSync,
    .xFileSize = walFileSize,
    .xLock = walLock,
    .xUnlock = walUnlock,
    .xCheckReservedLock = walCheckReservedLock,
    .xFileControl = walFileControl,
    .xSectorSize = walSectorSize,
    .xDeviceCharacteristics = walDeviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int layerOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if ((flags & SQLITE_OPEN_WAL) == 0) return defaultVfs->xOpen(defaultVfs, name, file, flags, outFlags);
  WalFile& wal = walOf(file);
  wal.base.pMethods = nullptr;
  wal.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + innerOffset);
  wal.run = new (std::nothrow) Run;
  if (!wal.run) return SQLITE_NOMEM;
  const int rc = defaultVfs->xOpen(defaultVfs, name, wal.inner, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (wal.inner->pMethods) wal.inner->pMethods->xClose(wal.inner);
    delete wal.run;
    wal.run = nullptr;
    return rc;
  }
  wal.run->fd = ::open(name, O_RDONLY | O_CLOEXEC);
  wal.base.pMethods = &walMethods;
  return SQLITE_OK;
}

// Everything but opening is the default VFS's, called with its own object.
int layerDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return defaultVfs->xDelete(defaultVfs, name, syncDir);
}
int layerAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return defaultVfs->xAccess(defaultVfs, name, flags, out);
}
int layerFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return defaultVfs->xFullPathname(defaultVfs, name, size, out);
}
void* layerDlOpen(sqlite3_vfs*, const char* name) { return defaultVfs->xDlOpen(defaultVfs, name); }
void layerDlError(sqlite3_vfs*, int size, char* out) { defaultVfs->xDlError(defaultVfs, size, out); }
void (*layerDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return defaultVfs->xDlSym(defaultVfs, handle, symbol);
}
void layerDlClose(sqlite3_vfs*, void* handle) { defaultVfs->xDlClose(defaultVfs, handle); }
int layerRandomness(sqlite3_vfs*, int size, char* out) { return defaultVfs->xRandomness(defaultVfs, size, out); }
int layerSleep(sqlite3_vfs*, int micros) { return defaultVfs->xSleep(defaultVfs, micros); }
int layerCurrentTime(sqlite3_vfs*, double* out) { return defaultVfs->xCurrentTime(defaultVfs, out); }
int layerGetLastError(sqlite3_vfs*, int size, char* out) {
  return defaultVfs->xGetLastError ? defaultVfs->xGetLastError(defaultVfs, size, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return defaultVfs->xCurrentTimeInt64(defaultVfs, out);
}
int layerSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return defaultVfs->xSetSystemCall(defaultVfs, name, call);
}
sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs*, const char* name) {
  return defaultVfs->xGetSystemCall(defaultVfs, name);
}
const char* layerNextSystemCall(sqlite3_vfs*, const char* name) {
  return defaultVfs->xNextSystemCall(defaultVfs, name);
}

bool registerLayer() {
  if (sqlite3_initialize() != SQLITE_OK) return false;
  defaultVfs = sqlite3_vfs_find(nullptr);
  if (!defaultVfs) return false;
  layer = sqlite3_vfs{};
  layer.iVersion = 1;
  layer.szOsFile = static_cast<int>(innerOffset) + defaultVfs->szOsFile;
  layer.mxPathname = defaultVfs->mxPathname;
  layer.zName = BatchedWalVfs::name();
  layer.pAppData = defaultVfs;
  layer.xOpen = layerOpen;
  layer.xDelete = layerDelete;
  layer.xAccess = layerAccess;
  layer.xFullPathname = layerFullPathname;
  layer.xDlOpen = layerDlOpen;
  layer.xDlError = layerDlError;
  layer.xDlSym = layerDlSym;
  layer.xDlClose = layerDlClose;
  layer.xRandomness = layerRandomness;
  layer.xSleep = layerSleep;
  layer.xCurrentTime = layerCurrentTime;
  layer.xGetLastError = layerGetLastError;
  if (defaultVfs->iVersion >= 2 && defaultVfs->xCurrentTimeInt64) {
    layer.iVersion = 2;
    layer.xCurrentTimeInt64 = layerCurrentTimeInt64;
  }
  if (defaultVfs->iVersion >= 3 && defaultVfs->xSetSystemCall) {
    layer.iVersion = 3;
    layer.xSetSystemCall = layerSetSystemCall;
    layer.xGetSystemCall = layerGetSystemCall;
    layer.xNextSystemCall = layerNextSystemCall;
  }
  return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}

}  // namespace

const char* BatchedWalVfs::name() { return "tarnwick-batched-wal"; }

void BatchedWalVfs::holdWriteback() { writebackHolds.fetch_add(1, std::memory_order_relaxed); }

void BatchedWalVfs::releaseWriteback() { writebackHolds.fetch_sub(1, std::memory_order_relaxed); }

bool BatchedWalVfs::switchedOff() {
  const char* value = std::getenv("TARNWICK_WAL_BATCHING");
  return value && std::string_view(value) == "0";
}

bool BatchedWalVfs::install() {
  static const bool installed = !switchedOff() && registerLayer();
  return installed;
}

}  // namespace tarnwick
