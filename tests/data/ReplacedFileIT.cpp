// The database file deleted or replaced under a running process (by hand, by
// a clean-up tool, by a restore): a write is never answered from the file
// that is gone; it goes to the file now at the path, where the next process
// finds it, or it fails with a sentence that says so.

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "data/DatabaseFiles.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

using test::ChildProcess;

class ReplacedFileIT : public test::TempEnvTest {
 protected:
  fs::path file() { return root() / "support" / "tarnwick.sqlite"; }

  void removeFiles() {
    test::removeDatabaseFiles(file());
  }

  static void put(TarnwickDatabase& database, const std::string& key, const std::string& value) {
    database.write([&](SQLite::Database& db) {
      SQLite::Statement statement(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
      statement.bind(1, key);
      statement.bind(2, value);
      statement.exec();
    });
  }

  static std::string read(TarnwickDatabase& database, const std::string& key) {
    return database.read([&](SQLite::Database& db) -> std::string {
      SQLite::Statement statement(db, "SELECT value FROM settings WHERE key = ?");
      statement.bind(1, key);
      return statement.executeStep() ? statement.getColumn(0).getString() : "none";
    });
  }

  // What another process finds at the path.
  std::string readElsewhere(const std::string& key) {
    ChildProcess child("DatabaseProbe", {"get", file().string(), key});
    std::string value = child.readLine().value_or("<nothing>");
    EXPECT_EQ(child.readLine(), "ok");
    EXPECT_EQ(child.wait(), 0);
    return value;
  }
};

TEST_F(ReplacedFileIT, AWriteAfterTheFilesWereDeletedGoesToANewFileAtThePath) {
  auto database = TarnwickDatabase::open(file());
  put(*database, "before", "1");
  EXPECT_FALSE(database->fileReplaced());

  removeFiles();
  EXPECT_TRUE(database->fileReplaced());
  put(*database, "after", "2");
  EXPECT_FALSE(database->fileReplaced());

  // The old file closed on the way; its journal's names are the new file's,
  // and closing must not have taken them.
  EXPECT_TRUE(fs::exists(companionFile(file(), "-wal")));
  EXPECT_TRUE(fs::exists(companionFile(file(), "-shm")));
  put(*database, "later", "3");
  EXPECT_EQ(readElsewhere("after"), "2");
  EXPECT_EQ(readElsewhere("later"), "3");
  // The new file was made as at a first start: migrated and seeded.
  EXPECT_EQ(database->read([](SQLite::Database& db) { return db.execAndGet("SELECT count(*) FROM agents").getInt(); }),
            6);
  // This handle's reads moved with it; what was written before went with
  // the deleted file.
  EXPECT_EQ(read(*database, "after"), "2");
  EXPECT_EQ(read(*database, "before"), "none");

  // The poll connection follows as well: a commit elsewhere moves it.
  const auto version = database->dataVersion();
  ChildProcess child("DatabaseProbe", {"put", file().string(), "elsewhere", "4"});
  EXPECT_EQ(child.readLine(), "ok");
  EXPECT_EQ(child.wait(), 0);
  EXPECT_NE(database->dataVersion(), version);
  EXPECT_EQ(read(*database, "elsewhere"), "4");
}

TEST_F(ReplacedFileIT, AWriteAfterAnotherFileWasPutInPlaceGoesToThatFile) {
  auto database = TarnwickDatabase::open(file());
  put(*database, "before", "1");

  // Another database moved in the way a restore does it: the journal files
  // of the one in place removed, the other file renamed over it.
  const fs::path other = root() / "elsewhere" / "tarnwick.sqlite";
  put(*TarnwickDatabase::open(other), "origin", "restored");
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(companionFile(file(), suffix));
  fs::rename(other, file());

  EXPECT_TRUE(database->fileReplaced());
  put(*database, "after", "2");
  EXPECT_EQ(readElsewhere("origin"), "restored");
  EXPECT_EQ(readElsewhere("after"), "2");
  EXPECT_EQ(readElsewhere("before"), "none");
  EXPECT_EQ(read(*database, "origin"), "restored");
}

TEST_F(ReplacedFileIT, AWriteThatCannotReachTheFileAtThePathFailsAndSaysWhy) {
  auto database = TarnwickDatabase::open(file());
  put(*database, "before", "1");
  removeFiles();
  fs::create_directory(file());  // nothing SQLite can open

  try {
    put(*database, "lost", "2");
    ADD_FAILURE() << "the write was answered";
  } catch (const TarnwickDatabaseError& error) {
    EXPECT_EQ(error.kind(), TarnwickDatabaseError::Kind::reopenFailed);
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("The database file " + file().string() + " was deleted or replaced, and opening it again failed: ",
                         0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with(". Nothing was saved.")) << text;
  }

  // Once the path is usable again, writing goes on there.
  fs::remove(file());
  put(*database, "after", "3");
  EXPECT_EQ(readElsewhere("after"), "3");
  EXPECT_EQ(readElsewhere("lost"), "none");
}

TEST_F(ReplacedFileIT, ANewerFilePutInPlaceRefusesTheWriteWithTheVersionSentence) {
  auto database = TarnwickDatabase::open(file());
  const fs::path other = root() / "elsewhere" / "tarnwick.sqlite";
  TarnwickDatabase::open(other)->write(
      [](SQLite::Database& db) { db.exec("UPDATE settings SET value = '99' WHERE key = 'schema_version'"); });
  removeFiles();
  fs::rename(other, file());
  try {
    put(*database, "k", "v");
    ADD_FAILURE() << "the write was answered";
  } catch (const TarnwickDatabaseError& error) {
    EXPECT_EQ(error.kind(), TarnwickDatabaseError::Kind::schemaTooNew);
  }
}

// Writers on several threads while the files go away: every write answered
// after the deletion is in the file at the path.
TEST_F(ReplacedFileIT, WritersOnSeveralThreadsAllMoveToTheNewFile) {
  auto database = TarnwickDatabase::open(file());
  put(*database, "warm", "1");
  removeFiles();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) put(*database, "k" + std::to_string(t) + "-" + std::to_string(i), "v");
    });
  }
  for (auto& thread : threads) thread.join();
  SQLite::Database check(file().string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT count(*) FROM settings WHERE key LIKE 'k%'").getInt(), 100);
}

}  // namespace
}  // namespace tarnwick
