// The WAL layer that writes each commit's frames in one call: the WAL holds
// the same frames as SQLite's own writes give, every commit is in the file as
// soon as it returns (another connection reads it, and a copy of the files
// taken then recovers it), including big transactions that spill pages early
// and write some of them over.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/BatchedWalVfs.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

constexpr int pageSize = 4096;
constexpr int walHeaderBytes = 32;
constexpr int frameHeaderBytes = 24;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

// A WAL without what differs from run to run (salts and the checksums over
// them): page number, commit size and page of every frame.
std::vector<std::string> framesOf(const fs::path& wal) {
  const std::string bytes = bytesOf(wal);
  std::vector<std::string> frames;
  for (std::size_t at = walHeaderBytes; at + frameHeaderBytes + pageSize <= bytes.size();
       at += frameHeaderBytes + pageSize) {
    frames.push_back(std::to_string(bigEndian32(bytes, at)) + "/" + std::to_string(bigEndian32(bytes, at + 4)) +
                     "/" + bytes.substr(at + frameHeaderBytes, pageSize));
  }
  return frames;
}

SQLite::Database openWith(const fs::path& file, const char* vfs) {
  SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, 0, vfs);
  db.exec("PRAGMA journal_mode = WAL");
  db.exec("PRAGMA synchronous = NORMAL");
  db.exec("PRAGMA wal_autocheckpoint = 0");
  // A cache this small spills a big transaction's pages into the WAL before
  // its commit, and pages changed again afterwards are written over in place.
  db.exec("PRAGMA cache_size = 20");
  return db;
}

std::string valueFor(int id, int round) {
  std::string value(200 + (id * 37) % 500, static_cast<char>('a' + (id + round) % 26));
  value += std::to_string(id * 7919 + round);
  return value;
}

// Totals a reader compares: rows, and a sum over every value's length and id.
std::string totalsOf(SQLite::Database& db) {
  return db.execAndGet("SELECT count(*) || ':' || coalesce(sum(length(v) * 31 + id), 0) FROM t").getString();
}

// The steps run on both databases; after each commit, `afterCommit`.
template <class AfterCommit>
void runWorkload(SQLite::Database& db, AfterCommit&& afterCommit) {
  db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, k TEXT UNIQUE, v TEXT)");
  afterCommit();
  SQLite::Statement insert(db, "INSERT INTO t (id, k, v) VALUES (?, ?, ?)");
  auto put = [&](int id, int round) {
    insert.reset();
    insert.bind(1, id);
    insert.bind(2, "key" + std::to_string((id * 7919) % 100003));
    insert.bind(3, valueFor(id, round));
    insert.exec();
  };
  // Small commits, a few pages each.
  for (int id = 1; id <= 150; ++id) {
    put(id, 0);
    afterCommit();
  }
  // One commit of several megabytes, spilled on the way.
  {
    SQLite::Transaction transaction(db);
    for (int id = 1000; id < 6000; ++id) put(id, 0);
    transaction.commit();
    afterCommit();
  }
  // Pages spilled early and then changed again: written over in place, with
  // the checksums of the frames after them rewritten at the commit.
  {
    SQLite::Transaction transaction(db);
    for (int id = 10000; id < 13000; ++id) put(id, 0);
    db.exec("UPDATE t SET v = v || 'x' WHERE id >= 10000");
    db.exec("UPDATE t SET v = substr(v, 2) WHERE id % 3 = 0");
    transaction.commit();
    afterCommit();
  }
  // The WAL starts again from its beginning.
  db.exec("PRAGMA wal_checkpoint(RESTART)");
  for (int id = 20000; id < 20040; ++id) {
    put(id, 1);
    afterCommit();
  }
  {
    SQLite::Transaction transaction(db);
    db.exec("DELETE FROM t WHERE id % 5 = 0");
    for (int id = 30000; id < 31500; ++id) put(id, 2);
    transaction.commit();
    afterCommit();
  }
}

TEST(BatchedWalVfsTest, WritesTheSameFramesAndEveryCommitIsInTheFileWhenItReturns) {
  ASSERT_TRUE(BatchedWalVfs::install());
  test::TempDir dir;
  const fs::path batched = dir / "batched.sqlite";
  const fs::path plain = dir / "plain.sqlite";

  std::vector<std::string> seenByReader;
  std::vector<std::string> committed;
  std::vector<std::string> batchedFrames;
  {
    SQLite::Database db = openWith(batched, BatchedWalVfs::name());
    sqlite3_vfs* used = nullptr;
    ASSERT_EQ(sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_VFS_POINTER, &used), SQLITE_OK);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->zName, BatchedWalVfs::name());
    // Another connection, through SQLite's own VFS, reads each commit as
    // soon as it has returned; so does a copy of the files taken then.
    SQLite::Database reader(batched, SQLite::OPEN_READONLY, 0, "unix");
    int commit = 0;
    runWorkload(db, [&] {
      committed.push_back(totalsOf(db));
      seenByReader.push_back(totalsOf(reader));
      if (++commit % 40 == 0 || commit > 190) {
        const fs::path crash = dir / ("crash" + std::to_string(commit));
        fs::create_directory(crash);
        fs::copy_file(batched, crash / "copy.sqlite");
        fs::copy_file(batched.string() + "-wal", crash / "copy.sqlite-wal");
        SQLite::Database recovered(crash / "copy.sqlite", SQLite::OPEN_READWRITE, 0, "unix");
        EXPECT_EQ(totalsOf(recovered), committed.back()) << "copy after commit " << commit;
        EXPECT_EQ(recovered.execAndGet("PRAGMA integrity_check").getString(), "ok");
      }
    });
    ASSERT_EQ(seenByReader.size(), committed.size());
    for (std::size_t i = 0; i < committed.size(); ++i) EXPECT_EQ(seenByReader[i], committed[i]) << "commit " << i;
    batchedFrames = framesOf(batched.string() + "-wal");
  }
  std::vector<std::string> plainFrames;
  std::string plainTotals;
  {
    SQLite::Database db = openWith(plain, "unix");
    runWorkload(db, [] {});
    plainTotals = totalsOf(db);
    plainFrames = framesOf(plain.string() + "-wal");
  }
  EXPECT_EQ(committed.back(), plainTotals);
  ASSERT_GT(plainFrames.size(), 1000u);
  ASSERT_EQ(batchedFrames.size(), plainFrames.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < plainFrames.size(); ++i) {
    if (batchedFrames[i] != plainFrames[i] && differing++ == 0) ADD_FAILURE() << "frame " << i + 1 << " differs";
  }
  EXPECT_EQ(differing, 0u);
}

// TARNWICK_WAL_BATCHING=0 leaves the store on SQLite's own VFS. The layer is
// installed once per process, so the check runs in a child of its own.
TEST(BatchedWalVfsSwitch, ZeroLeavesTheStoreOnSQLitesOwnVfs) {
  if (!BatchedWalVfs::switchedOff()) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::vector<std::string> environment{"TARNWICK_WAL_BATCHING=0"};
    for (char** entry = environ; *entry; ++entry) {
      if (!std::string_view(*entry).starts_with("TARNWICK_WAL_BATCHING=")) environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::execle(self, self, "--gtest_filter=BatchedWalVfsSwitch.*", static_cast<char*>(nullptr), envp.data());
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
    return;
  }
  test::TempDir dir;
  auto database = TarnwickDatabase::open(dir / "tarnwick.sqlite");
  EXPECT_FALSE(BatchedWalVfs::install());
  EXPECT_EQ(sqlite3_vfs_find(BatchedWalVfs::name()), nullptr);
  database->write([](SQLite::Database& db) {
    sqlite3_vfs* used = nullptr;
    ASSERT_EQ(sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_VFS_POINTER, &used), SQLITE_OK);
    EXPECT_STREQ(used->zName, "unix");
  });
}

}  // namespace
}  // namespace tarnwick
