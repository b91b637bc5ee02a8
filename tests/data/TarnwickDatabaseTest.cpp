// The database handle on real files: reads, writes, the poll counter, the
// version guard and the two copies.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

std::string settingValue(SQLite::Database& db, const std::string& key) {
  SQLite::Statement statement(db, "SELECT value FROM settings WHERE key = ?");
  statement.bind(1, key);
  return statement.executeStep() ? statement.getColumn(0).getString() : "<none>";
}

// Replaces an existing row for the key, which the loops that cycle through a few keys depend on.
// It opens no transaction itself: inside write() the row belongs to that call's transaction and
// can be rolled back, while on a plain connection it commits at once.
void putSetting(SQLite::Database& db, const std::string& key, const std::string& value) {
  SQLite::Statement statement(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
  statement.bind(1, key);
  statement.bind(2, value);
  statement.exec();
}

// Changes the file through a separate connection, past the handle under test. The connection
// closes on return, so the change is committed before the next open looks at it.
void setSchemaVersionRaw(const fs::path& file, const char* sql) {
  SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file));
  db.exec(sql);
}

class TarnwickDatabaseTest : public test::TempEnvTest {
 protected:
  // Lies one folder below the root, and this fixture does not create that folder.
  fs::path file() const { return root() / "db" / "tarnwick.sqlite"; }
};

TEST_F(TarnwickDatabaseTest, WriteCommitsAndReturnsTheResult) {
  auto database = TarnwickDatabase::open(file());
  int result = database->write([](SQLite::Database& db) {
    putSetting(db, "k", "v");
    return 42;
  });
  EXPECT_EQ(result, 42);
  // Read back through a read call, so the value shows up only if the write really committed.
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "v");
}

// A read of megabytes fills the reader's page cache; releasing the pool's
// memory empties the caches of the connections no call holds, and the next
// read still reads.
TEST_F(TarnwickDatabaseTest, ReleasingMemoryEmptiesTheIdleConnectionsPageCaches) {
  auto database = TarnwickDatabase::open(file());
  // Twice the 4 MiB the test later expects in the cache, so reading this one value is enough to
  // pass that mark.
  const std::string big(8 * 1024 * 1024, 'x');
  database->write([&](SQLite::Database& db) { putSetting(db, "big", big); });
  const auto cacheUsed = [](SQLite::Database& db) {
    int current = 0;
    int highest = 0;
    // The closing 0 leaves the counters as they are; only the current byte count of this
    // connection's page cache is used.
    sqlite3_db_status(db.getHandle(), SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
    return current;
  };
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "big").size(); }), big.size());
  // A page cache belongs to one connection, so this figure means something only because the pool
  // hands the same idle reader to reads that follow each other on one thread.
  EXPECT_GT(database->read(cacheUsed), 4 * 1024 * 1024);
  database->pool()->releaseMemory();
  EXPECT_LT(database->read(cacheUsed), 1024 * 1024);
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "big"); }), big);
}

TEST_F(TarnwickDatabaseTest, WriteRollsBackWhenTheBodyThrows) {
  auto database = TarnwickDatabase::open(file());
  // The row is inserted before the throw, so there is real work to undo. The exception must also
  // reach the caller with its own type.
  EXPECT_THROW(database->write([](SQLite::Database& db) {
    putSetting(db, "k", "v");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "<none>");
  // The writer is usable again afterwards.
  database->write([](SQLite::Database& db) { putSetting(db, "k", "after"); });
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "after");
}

TEST_F(TarnwickDatabaseTest, NestedWriteOnOneThreadIsRefused) {
  auto database = TarnwickDatabase::open(file());
  // The inner call would wait for a writer its own thread already holds. It has to throw instead,
  // and the error passes out through the outer write as well.
  EXPECT_THROW(database->write([&](SQLite::Database&) { database->write([](SQLite::Database&) {}); }),
               std::logic_error);
}

TEST_F(TarnwickDatabaseTest, ReadConnectionsCannotWrite) {
  auto database = TarnwickDatabase::open(file());
  // The refusal comes from SQLite when the insert runs, not from a check in the handle, hence the
  // SQLite exception type.
  EXPECT_THROW(database->read([](SQLite::Database& db) { putSetting(db, "k", "v"); }), SQLite::Exception);
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "<none>");
}

TEST_F(TarnwickDatabaseTest, ReadSeesOneSnapshotWhileAWriteCommits) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { putSetting(db, "k", "before"); });
  auto [first, second] = database->read([&](SQLite::Database& db) {
    // This first SELECT matters: a deferred transaction in WAL mode takes its snapshot at its
    // first read, so it has to run before the other thread commits.
    std::string a = settingValue(db, "k");
    // Another thread commits in the middle of this read.
    std::async(std::launch::async, [&] {
      // The get() that follows waits until this commit is finished. The second lookup therefore
      // surely comes after it and can return "before" only from the older snapshot.
      database->write([](SQLite::Database& w) { putSetting(w, "k", "after"); });
    }).get();
    return std::pair(a, settingValue(db, "k"));
  });
  EXPECT_EQ(first, "before");
  EXPECT_EQ(second, "before");
  // A new read call starts on a new snapshot and sees the commit.
  EXPECT_EQ(database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "after");
}

TEST_F(TarnwickDatabaseTest, ReadsRunBesideEachOtherFromManyThreads) {
  auto database = TarnwickDatabase::open(file());
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  const int full = static_cast<int>(ConnectionPool::maximumReaderCount);
  // One deadline for all threads. If reads ran one at a time, the first would use up the ten
  // seconds and the others would pass straight through, so the test fails after about ten seconds,
  // not after ten for each thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::thread> threads;
  for (int i = 0; i < 12; ++i) {
    threads.emplace_back([&] {
      database->read([&](SQLite::Database& db) {
        int now = ++inside;
        int seen = most.load();
        // Raises the maximum without losing a higher one. A failed exchange reloads seen: with now
        // = 3 and seen = 2, if another thread stores 4 first, seen becomes 4 and the loop ends
        // without writing 3.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // Held until the pool is full, rather than for a fixed moment other
        // threads may not be given on a busy machine. Reads that could not
        // run beside each other would wait here in turn, until the common
        // deadline.
        while (most.load() < full && std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        settingValue(db, "schema_version");
        // Counted down while the connection is still held, so inside does not include a thread
        // that has already given its reader back.
        --inside;
      });
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_GT(most.load(), 1);
  // The upper bound checks the pool's limit: further threads must wait for a reader, not receive
  // an extra one.
  EXPECT_LE(most.load(), static_cast<int>(ConnectionPool::maximumReaderCount));
}

TEST_F(TarnwickDatabaseTest, LockWaitOutlastsAShortHoldAndGivesUpAtItsLimit) {
  auto database = TarnwickDatabase::open(file());
  SQLite::Database other(TarnwickDatabase::makeConfiguration().open(file()));

  // Takes the write lock at once, without writing anything, so the write call below has to wait
  // for it.
  other.exec("BEGIN IMMEDIATE");
  // Timed from before the release is started: the test thread may be held
  // off the processor between the two, and the hold still lasts 60 ms from here.
  const auto start = std::chrono::steady_clock::now();
  auto release = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    other.exec("COMMIT");
  });
  database->write([](SQLite::Database& db) { putSetting(db, "k", "v"); });
  // Ten milliseconds under the hold, as slack. A write that had not waited would return far
  // sooner.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  // Makes sure the COMMIT on the other thread is done before this thread uses the same connection
  // again.
  release.get();

  // The busy timeout is set per connection, so the short limit needs a connection of its own and
  // leaves the pool's untouched.
  ConnectionConfiguration brief;
  brief.busyTimeoutMilliseconds = 100;
  SQLite::Database impatient(brief.open(file()));
  other.exec("BEGIN IMMEDIATE");
  const auto attempt = std::chrono::steady_clock::now();
  try {
    impatient.exec("BEGIN IMMEDIATE");
    FAIL() << "took a lock that is held";
  } catch (const SQLite::Exception& error) {
    EXPECT_EQ(error.getErrorCode(), SQLITE_BUSY);
  }
  const auto waited = std::chrono::steady_clock::now() - attempt;
  // The lower bound shows that the connection waited before giving up, the upper one that it gave
  // up near its own limit.
  EXPECT_GE(waited, std::chrono::milliseconds(100));
  EXPECT_LT(waited, std::chrono::seconds(2));
  other.exec("COMMIT");
}

// Commits never checkpoint themselves; the pool's own thread must keep the WAL
// short even while reads keep starting on older snapshots.
TEST_F(TarnwickDatabaseTest, WalStaysShortWhileReadersKeepReading) {
  auto database = TarnwickDatabase::open(file());
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      database->read([](SQLite::Database& db) { return settingValue(db, "k0"); });
    }
  });
  const std::string bulk(16 * 1024, 'x');
  // Each commit writes about five pages (the value and its row). Enough of
  // them that, left to grow, the WAL would reach three times the length it
  // is kept to.
  constexpr long long pagesPerCommit = 5;
  constexpr long long pageBytes = 4096;
  // Each commit adds about 5 * 4096 = 20480 bytes. With a limit of 4 MiB, for example, this gives
  // 12582912 / 20480 = 614 commits. Computed from the limit, so the test keeps its strength if the
  // limit changes.
  const int commits = static_cast<int>(3 * Checkpointer::walFileLimitBytes / (pagesPerCommit * pageBytes));
  std::uintmax_t largest = 0;
  const fs::path wal = file().string() + "-wal";
  for (int i = 0; i < commits; ++i) {
    database->write(
        [&](SQLite::Database& db) { putSetting(db, "k" + std::to_string(i % 50), bulk + std::to_string(i)); });
    std::error_code missing;
    // The non-throwing form, because the WAL file may not exist at this moment; such a sample is
    // skipped.
    const std::uintmax_t size = fs::file_size(wal, missing);
    if (!missing) largest = std::max(largest, size);
  }
  // Must come before the join, since the reader loops until it sees the flag.
  stop = true;
  reader.join();
  EXPECT_LT(largest, static_cast<std::uintmax_t>(Checkpointer::walFileLimitBytes));
  EXPECT_EQ(database->read([](SQLite::Database& db) { return db.execAndGet("PRAGMA integrity_check").getString(); }), "ok");
}

// Frames in the WAL as the shared WAL index records them (its header's
// mxFrame, a native-order 32-bit word at byte 16 of the "-shm" file).
std::uint32_t walFrames(const fs::path& database) {
  // Reads the file directly, without a connection that could itself change the WAL state. The 20
  // bytes end exactly after the word at offset 16. A missing or shorter file gives 0, the same as
  // an empty WAL.
  std::ifstream index(database.string() + "-shm", std::ios::binary);
  char bytes[20] = {};
  if (!index.read(bytes, sizeof bytes)) return 0;
  std::uint32_t frames = 0;
  // Copied as it stands, because the word is in the machine's own byte order; the WAL header below
  // needs its bytes put together instead.
  std::memcpy(&frames, bytes + 16, sizeof frames);
  return frames;
}

// The WAL header's checkpoint sequence (big-endian, bytes 12 to 15), which
// each restart of the WAL moves on.
std::uint32_t walRestarts(const fs::path& database) {
  std::ifstream wal(database.string() + "-wal", std::ios::binary);
  unsigned char bytes[16] = {};
  if (!wal.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return 0;
  // Bytes 00 00 01 02 give 1 * 256 + 2 = 258. Each byte is widened to unsigned before its shift,
  // as a high byte moved 24 places would not fit a signed int. A missing or short file has already
  // returned 0.
  return std::uint32_t{bytes[12]} << 24 | std::uint32_t{bytes[13]} << 16 | std::uint32_t{bytes[14]} << 8 | bytes[15];
}

// Once writes pause, the pool's thread restarts the WAL and makes its first
// commit itself (page one, nothing changed), so the next write call neither
// syncs a new WAL header nor waits for a checkpoint.
TEST_F(TarnwickDatabaseTest, WalRestartsBetweenWritesWithTheHeaderAlreadyWritten) {
  auto database = TarnwickDatabase::open(file());
  // The user version is stored on page one, the page the pool's own commit writes again, so
  // finding 7 at the end shows that commit changed nothing.
  database->write([](SQLite::Database& db) { db.exec("PRAGMA user_version = 7"); });
  const std::string bulk(16 * 1024, 'x');
  int written = 0;
  while (walFrames(file()) < 1200) {
    database->write([&](SQLite::Database& db) { putSetting(db, "k" + std::to_string(written % 40), bulk); });
    ++written;
    // Ends the loop if the WAL keeps being restarted before it reaches the wanted length.
    ASSERT_LT(written, 5000) << "the WAL never grew";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Exactly one frame is the sign to wait for: the WAL has started again and holds just the pool's
  // own commit. Zero would mean the restart was left without that commit.
  while (walFrames(file()) != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(walFrames(file()), 1u) << "the WAL was left for the next write to restart";
  // Taken after the pool's restart and before the next write, so a change can only come from what
  // follows.
  const std::uint32_t restarts = walRestarts(file());
  database->write([](SQLite::Database& db) { putSetting(db, "after", "restart"); });
  EXPECT_EQ(walRestarts(file()), restarts) << "the write call restarted the WAL itself";
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt(), 7);
    EXPECT_EQ(settingValue(db, "k0"), std::string(16 * 1024, 'x'));
    EXPECT_EQ(settingValue(db, "after"), "restart");
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  });
}

// The main file alone, as a crash that lost the WAL would leave it: what the
// hand-over copied back is all it holds.
std::string settingInFileAlone(const fs::path& file, const fs::path& folder, const std::string& key) {
  // The copy goes into a folder of its own under another name, so SQLite finds no WAL beside it
  // and can show only what the main file holds.
  fs::create_directories(folder);
  fs::copy_file(file, folder / "alone.sqlite", fs::copy_options::overwrite_existing);
  SQLite::Database copy(folder / "alone.sqlite", SQLite::OPEN_READONLY);
  return settingValue(copy, key);
}

// A helper about to exit copies everything into the database file and leaves
// a WAL of one frame behind, so that the next one's first write appends to it
// instead of creating and syncing a new WAL.
TEST_F(TarnwickDatabaseTest, HandOverLeavesTheNextOpenAWalToAppendTo) {
  {
    auto database = TarnwickDatabase::open(file());
    database->write([](SQLite::Database& db) { putSetting(db, "before", "hand-over"); });
    // Called while the handle is still open; the closing brace then closes the connections, and
    // that close must leave the one-frame WAL in place.
    database->pool()->checkpointer().handOver();
  }
  ASSERT_TRUE(fs::exists(file().string() + "-wal"));
  // The count is read from the "-shm" file, so this also needs the index to survive the close.
  EXPECT_EQ(walFrames(file()), 1u);
  EXPECT_EQ(settingInFileAlone(file(), root() / "alone", "before"), "hand-over");

  const std::uint32_t restarts = walRestarts(file());
  auto next = TarnwickDatabase::open(file());
  next->write([](SQLite::Database& db) { putSetting(db, "after", "append"); });
  // An unchanged sequence together with more than one frame means the new commit was appended
  // behind the frame left by the hand-over.
  EXPECT_EQ(walRestarts(file()), restarts) << "the next write started a new WAL";
  EXPECT_GT(walFrames(file()), 1u);
  next->read([](SQLite::Database& db) {
    EXPECT_EQ(settingValue(db, "before"), "hand-over");
    EXPECT_EQ(settingValue(db, "after"), "append");
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  });
}

// While another connection reads an older snapshot the WAL cannot start
// again; the hand-over then changes nothing and the last close still copies
// the WAL back and removes it.
TEST_F(TarnwickDatabaseTest, HandOverBlockedByAReaderLeavesTheCloseAsUsual) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { putSetting(db, "k", "1"); });
  {
    SQLite::Database reader(TarnwickDatabase::makeConfiguration().open(file()));
    reader.exec("BEGIN");
    // BEGIN alone takes no snapshot; this SELECT does. It pins the state with "1", and the write
    // that follows puts its frames beyond what this reader may see.
    EXPECT_EQ(settingValue(reader, "k"), "1");
    database->write([](SQLite::Database& db) { putSetting(db, "k", "2"); });
    database->pool()->checkpointer().handOver();
    // Ends the snapshot, and the end of the block closes the connection. Otherwise the reset below
    // would not be the last close, and the WAL would stay.
    reader.exec("COMMIT");
  }
  database.reset();
  EXPECT_FALSE(fs::exists(file().string() + "-wal"));
  EXPECT_EQ(settingInFileAlone(file(), root() / "alone", "k"), "2");
}

TEST_F(TarnwickDatabaseTest, DataVersionChangesOnlyAfterACommit) {
  auto database = TarnwickDatabase::open(file());
  const auto start = database->dataVersion();
  database->read([](SQLite::Database& db) { settingValue(db, "k"); });
  // A read alone must not move the counter, or a poller would take its own reads for changes.
  EXPECT_EQ(database->dataVersion(), start);

  database->write([](SQLite::Database& db) { putSetting(db, "k", "1"); });
  const auto afterOwnWrite = database->dataVersion();
  EXPECT_NE(afterOwnWrite, start);
  // Asking twice gives the same answer: the call reports the counter and does not use up the
  // change.
  EXPECT_EQ(database->dataVersion(), afterOwnWrite);

  {
    SQLite::Database other(TarnwickDatabase::makeConfiguration().open(file()));
    // Commits at once on a connection outside the pool, standing in for another process.
    putSetting(other, "k", "2");
  }
  EXPECT_NE(database->dataVersion(), afterOwnWrite);
}

TEST_F(TarnwickDatabaseTest, DataVersionIgnoresARolledBackWrite) {
  auto database = TarnwickDatabase::open(file());
  const auto start = database->dataVersion();
  EXPECT_THROW(database->write([](SQLite::Database& db) {
    putSetting(db, "k", "1");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  // The insert ran before the throw, so the counter has to follow commits and not statements
  // executed.
  EXPECT_EQ(database->dataVersion(), start);
}

// One row of the version table: the statement run on a freshly made file and the exact message
// expected from the next open. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores.
struct VersionCase {
  const char* name;
  const char* sql;
  const char* error;  // nullptr: opens
};

class SchemaVersionGuardTest : public TarnwickDatabaseTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SchemaVersionGuardTest, OpensOrRefuses) {
  // Creates and migrates the file, then drops the handle at the end of the statement, so the
  // version is changed with no pool open.
  TarnwickDatabase::open(file());
  setSchemaVersionRaw(file(), GetParam().sql);
  if (GetParam().error == nullptr) {
    EXPECT_NO_THROW(TarnwickDatabase::open(file()));
    return;
  }
  try {
    TarnwickDatabase::open(file());
    FAIL() << "opened a file from a newer build";
  } catch (const TarnwickDatabaseError& error) {
    EXPECT_STREQ(error.what(), GetParam().error);
    // The numbers are the file's version and the supported one. They are fixed here, so another
    // refused case with a version other than 12 would fail on this line.
    EXPECT_EQ(error, TarnwickDatabaseError::schemaTooNew(12, 9));
  }
}

// Of these values only 12, a number above the supported 9, is refused. A lower number, a missing
// row and text that is no number all let the file open.
INSTANTIATE_TEST_SUITE_P(
    Versions, SchemaVersionGuardTest,
    ::testing::Values(
        VersionCase{"twelve", "UPDATE settings SET value = '12' WHERE key = 'schema_version'",
                    "This database needs a newer Tarnwick (schema v12; this build supports v9). Update Tarnwick to "
                    "keep using it."},
        VersionCase{"three", "UPDATE settings SET value = '3' WHERE key = 'schema_version'", nullptr},
        VersionCase{"missing", "DELETE FROM settings WHERE key = 'schema_version'", nullptr},
        VersionCase{"notANumber", "UPDATE settings SET value = 'abc' WHERE key = 'schema_version'", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TarnwickDatabaseTest, NewerFileWithUnknownMigrationsIsRefusedUnchanged) {
  TarnwickDatabase::open(file());
  {
    SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file()));
    // A migration this build does not know, together with version 10, makes the file look as a
    // later build would leave it.
    db.exec("INSERT INTO tarnwick_migrations VALUES ('v10-something-new')");
    db.exec("UPDATE settings SET value = '10' WHERE key = 'schema_version'");
  }
  EXPECT_THROW(TarnwickDatabase::open(file()), TarnwickDatabaseError);
  // Opened directly and read-only, since the handle refuses this file. The value is still "10", so
  // the refused open did not write its own version over it.
  SQLite::Database db(file(), SQLite::OPEN_READONLY);
  EXPECT_EQ(settingValue(db, "schema_version"), "10");
}

TEST_F(TarnwickDatabaseTest, OpenDefaultMakesTheSupportFolder) {
  // Neither folder level is made by the test, so openDefault has to create the whole path.
  AppPaths paths{root() / "deep" / "support"};
  auto database = TarnwickDatabase::openDefault(paths);
  EXPECT_TRUE(fs::exists(paths.databaseURL()));
  EXPECT_EQ(database->path(), paths.databaseURL());
}

TEST_F(TarnwickDatabaseTest, OpenFailsWhenTheFolderCannotBeMade) {
  test::writeFile(root() / "plainfile", "x");
  // The parent is a regular file, so no folder can be made there. The error is the file system's,
  // raised before SQLite has a file to open.
  EXPECT_THROW(TarnwickDatabase::open(root() / "plainfile" / "tarnwick.sqlite"), fs::filesystem_error);
}

TEST_F(TarnwickDatabaseTest, BackupOntoAnExistingFileGivesACompleteDatabase) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { putSetting(db, "k", "kept"); });
  const fs::path target = root() / "backup.sqlite";
  test::writeFile(target, "not a database at all");
  // This journal belongs to the old content; left beside the new file, it would be taken for the
  // backup's own.
  test::writeFile(fs::path(target.string() + "-wal"), "stale companion");

  database->makeBackup(target);

  EXPECT_FALSE(fs::exists(target.string() + "-wal")) << "the replaced file's journal went with it";
  // Opened through the full handle, so the backup also has to pass the version guard and
  // migration, not just be readable.
  auto restored = TarnwickDatabase::open(target);
  EXPECT_EQ(restored->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "kept");
  EXPECT_EQ(restored->read([](SQLite::Database& db) { return settingValue(db, "schema_version"); }), "9");
}

TEST_F(TarnwickDatabaseTest, BackupLeavesOnlyTheTargetAndAFailedOneLeavesNothing) {
  auto database = TarnwickDatabase::open(file());
  const fs::path folder = root() / "backups";
  // A folder with something in it cannot be replaced by a file, which makes the second backup fail
  // at its target.
  fs::create_directories(folder / "blocked.sqlite" / "inside");

  database->makeBackup(folder / "copy.sqlite");
  EXPECT_THROW(database->makeBackup(folder / "blocked.sqlite"), fs::filesystem_error);

  std::vector<std::string> names;
  // Lists all that is in the folder, so a temporary or companion file left by either backup would
  // show up as an extra name. The iteration order is unspecified, hence the sort.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"blocked.sqlite", "copy.sqlite"}));
  EXPECT_TRUE(fs::exists(folder / "blocked.sqlite" / "inside"));
}

TEST_F(TarnwickDatabaseTest, BackupIntoAMissingFolderFails) {
  auto database = TarnwickDatabase::open(file());
  // Here SQLite itself reports the failure: makeBackup does not create the target's folder, unlike
  // open.
  EXPECT_THROW(database->makeBackup(root() / "missing" / "b.sqlite"), SQLite::Exception);
}

// The copies are placed in the system's temporary folder, not under root(), so they need their own
// removal. Each test stores the folder right after the copy is made, so a later failed check still
// cleans up.
class ReadonlyCopyTest : public TarnwickDatabaseTest {
 protected:
  void TearDown() override {
    std::error_code ignored;
    // Runs after the test's local handles are gone, so the copy is closed by then. An empty path
    // means no copy was made, and a failed removal is ignored.
    if (!copyFolder.empty()) fs::remove_all(copyFolder, ignored);
  }
  fs::path copyFolder;
};

TEST_F(ReadonlyCopyTest, CopiesTheFileAndTheCompanionsThatExist) {
  auto source = TarnwickDatabase::open(file());
  source->write([](SQLite::Database& db) { putSetting(db, "k", "in wal"); });
  // Makes sure the case is a real one: the source is still open and has a WAL for the copy to
  // bring along.
  ASSERT_TRUE(fs::exists(file().string() + "-wal"));

  auto copy = TarnwickDatabase::openReadonlyCopy(file());
  copyFolder = copy.tempDir;
  EXPECT_EQ(copy.tempDir.parent_path(), fs::temp_directory_path());
  const std::string name = copy.tempDir.filename().string();
  // 18 characters of prefix and 36 of identifier, 54 in all. Fatal on a mismatch, because the
  // substr(18) below throws on a name shorter than that.
  ASSERT_EQ(name.size(), std::string("tarnwick-evidence-").size() + 36);
  // A search from the end limited to position 0 can match only at the start, so this is a prefix
  // test.
  EXPECT_EQ(name.rfind("tarnwick-evidence-", 0), 0u);
  for (char c : name.substr(18)) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << name;
  EXPECT_EQ(copy.database->path(), copy.tempDir / "tarnwick.sqlite");
  EXPECT_EQ(copy.database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "in wal");

  // Writing to the copy leaves the source alone.
  copy.database->write([](SQLite::Database& db) { putSetting(db, "k", "changed"); });
  EXPECT_EQ(source->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "in wal");
}

TEST_F(ReadonlyCopyTest, SkipsMissingCompanions) {
  {
    auto source = TarnwickDatabase::open(file());
    source->write([](SQLite::Database& db) { putSetting(db, "k", "v"); });
  }  // closing the last connection folds the WAL back and removes it
  // Checks the starting point: without a WAL file, the copy has only the main file to take.
  ASSERT_FALSE(fs::exists(file().string() + "-wal"));

  auto copy = TarnwickDatabase::openReadonlyCopy(file());
  copyFolder = copy.tempDir;
  EXPECT_EQ(copy.database->read([](SQLite::Database& db) { return settingValue(db, "k"); }), "v");
}

TEST_F(ReadonlyCopyTest, MissingSourceGivesAFreshDatabase) {
  auto copy = TarnwickDatabase::openReadonlyCopy(root() / "nothing.sqlite");
  copyFolder = copy.tempDir;
  // With nothing to copy, the new file is migrated like any fresh one, hence version "9".
  EXPECT_EQ(copy.database->read([](SQLite::Database& db) { return settingValue(db, "schema_version"); }), "9");
  // The missing source must not be created as a side effect of asking for a copy.
  EXPECT_FALSE(fs::exists(root() / "nothing.sqlite"));
}

}  // namespace
}  // namespace tarnwick
