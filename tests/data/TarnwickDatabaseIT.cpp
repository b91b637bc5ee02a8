// The database file shared between processes, as the app and the helper share it.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "data/Migrator.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

using test::ChildProcess;

class TarnwickDatabaseIT : public test::TempEnvTest {};

// Eight processes race to create and migrate one file; every one of them must
// come out with a working database and the migrations must have run once.
TEST_F(TarnwickDatabaseIT, EightProcessesOpenOneFreshFileAtOnce) {
  constexpr int rounds = 5;
  constexpr int processes = 8;
  for (int round = 0; round < rounds; ++round) {
    const fs::path file = root() / ("round" + std::to_string(round)) / "tarnwick.sqlite";
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < processes; ++i) {
      children.push_back(std::make_unique<ChildProcess>("DatabaseProbe", std::vector<std::string>{"open", file}));
    }
    for (auto& child : children) ASSERT_EQ(child->readLine(), "ready");
    for (auto& child : children) child->writeLine("go");
    for (auto& child : children) {
      EXPECT_EQ(child->readLine(), "ok") << "round " << round;
      EXPECT_EQ(child->wait(), 0);
    }
    SQLite::Database db(file, SQLite::OPEN_READONLY);
    EXPECT_EQ(Migrator::appliedMigrations(db).size(), 9u);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM agents").getInt(), 6) << "round " << round;
  }
}

TEST_F(TarnwickDatabaseIT, DataVersionSeesACommitOfAnotherProcess) {
  const fs::path file = root() / "tarnwick.sqlite";
  auto database = TarnwickDatabase::open(file);
  const auto before = database->dataVersion();
  EXPECT_EQ(database->dataVersion(), before);

  ChildProcess child("DatabaseProbe", {"put", file, "from", "child"});
  EXPECT_EQ(child.readLine(), "ok");
  EXPECT_EQ(child.wait(), 0);

  EXPECT_NE(database->dataVersion(), before);
  EXPECT_EQ(database->read([](SQLite::Database& db) {
    return db.execAndGet("SELECT value FROM settings WHERE key = 'from'").getString();
  }),
            "child");
}

TEST_F(TarnwickDatabaseIT, SecondProcessRunsNoMigrationAndWaitsForTheWriter) {
  const fs::path file = root() / "tarnwick.sqlite";
  auto database = TarnwickDatabase::open(file);
  const auto gitCreatedAt = database->read([](SQLite::Database& db) {
    return db.execAndGet("SELECT created_at FROM agents WHERE id = 'git'").getString();
  });
  // The child's write has to wait for this write's lock, then succeed within
  // the busy timeout.
  std::unique_ptr<ChildProcess> child;
  database->write([&](SQLite::Database& db) {
    db.exec("INSERT INTO settings (key, value) VALUES ('held', 'yes')");
    child = std::make_unique<ChildProcess>("DatabaseProbe", std::vector<std::string>{"put", file, "k", "v"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  EXPECT_EQ(child->readLine(), "ok");
  EXPECT_EQ(child->wait(), 0);
  database->read([&](SQLite::Database& db) {
    EXPECT_EQ(db.execAndGet("SELECT created_at FROM agents WHERE id = 'git'").getString(), gitCreatedAt);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM tarnwick_migrations").getInt(), 9);
  });
}

}  // namespace
}  // namespace tarnwick
