// The database a helper makes when there is none yet, and the older databases
// it finds.

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Schema.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Everything about a database file that its making decides: the schema, the
// pragmas that are stored in the file, and the rows the migrations write
// (creation times aside, which are checked on their own).
std::vector<std::string> makeup(const fs::path& file) {
  SQLite::Database db(file, SQLite::OPEN_READWRITE);
  std::vector<std::string> lines;
  auto add = [&](const std::string& query) {
    SQLite::Statement statement(db, query);
    while (statement.executeStep()) {
      std::string line = query + " |";
      for (int i = 0; i < statement.getColumnCount(); ++i) line += " " + statement.getColumn(i).getString();
      lines.push_back(line);
    }
  };
  add("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY rowid");
  for (const char* pragma : {"user_version", "application_id", "page_size", "auto_vacuum", "encoding",
                             "journal_mode", "integrity_check", "foreign_key_check"}) {
    add(std::string("PRAGMA ") + pragma);
  }
  add("SELECT identifier FROM tarnwick_migrations ORDER BY rowid");
  add("SELECT key, value FROM settings ORDER BY key");
  add("SELECT id, display_name, initials, hue, client_name_pattern, hidden FROM agents ORDER BY rowid");
  return lines;
}

std::vector<std::string> creationTimes(const fs::path& file) {
  SQLite::Database db(file, SQLite::OPEN_READONLY);
  std::vector<std::string> times;
  SQLite::Statement statement(db, "SELECT created_at FROM agents ORDER BY rowid");
  while (statement.executeStep()) times.push_back(statement.getColumn(0).getString());
  return times;
}

// Starts a helper, has it answer initialize (a connection test: no rows of
// its own) and tools/list, and waits for it to end.
void startAndStop() {
  HelperProcess helper;
  helper.initialize("tarnwick-app-test", false);
  EXPECT_TRUE(helper.request(1, "tools/list").contains("result"));
  EXPECT_EQ(helper.waitForExit(), 0);
}

class NewDatabaseIT : public TempEnvTest {};

TEST_F(NewDatabaseIT, FirstStartMakesTheDatabaseTheMigrationsMake) {
  const fs::path migrated = root() / "migrated" / "tarnwick.sqlite";
  TarnwickDatabase::open(migrated).reset();

  const std::string before = Timestamp::now();
  startAndStop();
  const std::string after = Timestamp::now();

  const fs::path made = support() / "tarnwick.sqlite";
  EXPECT_EQ(makeup(made), makeup(migrated));
  const auto times = creationTimes(made);
  ASSERT_EQ(times.size(), creationTimes(migrated).size());
  for (const auto& time : times) {
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
  }
  for (const auto& entry : fs::directory_iterator(support())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
  }
}

TEST_F(NewDatabaseIT, OlderDatabasesAreMigratedAndFilesLeftByADeletedOneAreNotReused) {
  const fs::path file = support() / "tarnwick.sqlite";
  const fs::path migrated = root() / "migrated" / "tarnwick.sqlite";
  TarnwickDatabase::open(migrated).reset();

  // A database of an older build: only its first four migrations ran.
  fs::create_directories(support());
  {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = WAL");
    Schema::makeMigrator().migrate(db, "v4-git-actor");
  }
  startAndStop();
  EXPECT_EQ(makeup(file), makeup(migrated));

  // The WAL of a database somebody deleted (here another database's): the
  // new database must not take its pages for its own.
  fs::remove(file);
  fs::remove(fs::path(file) += "-shm");
  fs::remove(fs::path(file) += "-wal");
  {
    const fs::path other = root() / "other.sqlite";
    SQLite::Database db(other, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = WAL");
    db.exec("PRAGMA wal_autocheckpoint = 0");
    db.exec("CREATE TABLE stale (x); INSERT INTO stale VALUES (1)");
    fs::copy_file(fs::path(other) += "-wal", fs::path(file) += "-wal");
  }
  startAndStop();
  EXPECT_EQ(makeup(file), makeup(migrated));
}

TEST_F(NewDatabaseIT, HelpersStartingTogetherInANewFolderShareOneDatabase) {
  const std::vector<std::string> clients{"claude-code", "cursor", "codex", "claude-code", "cursor", "codex"};
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (const auto& client : clients) {
    threads.emplace_back([&, client] {
      HelperProcess helper;
      json answer = helper.initialize(client, false);
      if (answer.contains("result")) ++answered;
      // The first tool call stores the agent's session: six writers at once.
      EXPECT_EQ(helper.callTool("list_projects")["isError"], false);
      EXPECT_EQ(helper.waitForExit(), 0);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(answered.load(), static_cast<int>(clients.size()));

  SQLite::Database db(support() / "tarnwick.sqlite", SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM agent_sessions").getInt64(), static_cast<int64_t>(clients.size()));
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM tarnwick_migrations").getInt64(),
            static_cast<int64_t>(Schema::makeMigrator().migrationNames().size()));
}

}  // namespace
}  // namespace tarnwick::test
