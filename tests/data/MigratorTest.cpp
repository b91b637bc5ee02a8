// The migrator on its own, with small migrations of the test's making.

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/Migrator.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// SQLite keeps this setting per connection, so it has to be read on the connection that ran the
// migrations.
int foreignKeys(SQLite::Database& db) { return db.execAndGet("PRAGMA foreign_keys").getInt(); }

class MigratorTest : public test::TempEnvTest {
 protected:
  // Each call opens another connection to the same file, set up with the store's own
  // configuration.
  SQLite::Database connect() { return TarnwickDatabase::makeConfiguration().open(root() / "m.sqlite"); }
};

TEST_F(MigratorTest, FailingMigrationRollsBackOnlyItself) {
  Migrator migrator;
  migrator.registerMigration("one", [](SQLite::Database& db) { db.exec("CREATE TABLE a (x)"); });
  migrator.registerMigration("two", [](SQLite::Database& db) {
    // This statement succeeds before the next one fails, so b being absent afterwards proves a
    // rollback. The absence of c shows that migrate stops at the first failure.
    db.exec("CREATE TABLE b (x)");
    db.exec("INSERT INTO no_such_table VALUES (1)");
  });
  migrator.registerMigration("three", [](SQLite::Database& db) { db.exec("CREATE TABLE c (x)"); });
  auto db = connect();

  EXPECT_THROW(migrator.migrate(db), SQLite::Exception);

  EXPECT_THAT(Migrator::appliedMigrations(db), ElementsAre("one"));
  EXPECT_TRUE(db.tableExists("a"));
  EXPECT_FALSE(db.tableExists("b"));
  EXPECT_FALSE(db.tableExists("c"));
  EXPECT_EQ(foreignKeys(db), 1) << "enforcement comes back on after a failure";
  // Nothing is left open: the connection takes a new transaction.
  EXPECT_NO_THROW(db.exec("BEGIN IMMEDIATE; ROLLBACK"));
}

TEST_F(MigratorTest, StatementsRunWithoutEnforcementButViolationsFailTheMigration) {
  auto db = connect();
  db.exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
  db.exec("CREATE TABLE child (parent_id INTEGER REFERENCES parent(id))");
  db.exec("INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1)");

  Migrator migrator;
  // Rebuilding a referenced table only works with enforcement off.
  migrator.registerMigration("rebuild", [](SQLite::Database& c) {
    // With enforcement on, this delete would fail at once because a child row refers to parent 1.
    // With it off, the next statement restores the parent before violations are looked for.
    c.exec("DELETE FROM parent");
    c.exec("INSERT INTO parent VALUES (1)");
  });
  // No parent 7 exists, yet the insert itself goes through; the check made after the statements is
  // what fails the migration.
  migrator.registerMigration("orphan", [](SQLite::Database& c) { c.exec("INSERT INTO child VALUES (7)"); });

  try {
    migrator.migrate(db);
    FAIL() << "the orphan went through";
  } catch (const SQLite::Exception& error) {
    EXPECT_EQ(error.getErrorCode(), SQLITE_CONSTRAINT);
  }
  EXPECT_THAT(Migrator::appliedMigrations(db), ElementsAre("rebuild"));
  // The one row left is the child from the setup; the orphan was rolled back.
  EXPECT_EQ(db.execAndGet("SELECT count(*) FROM child").getInt(), 1);
  EXPECT_EQ(foreignKeys(db), 1);
}

TEST_F(MigratorTest, UnknownRecordedNamesAreIgnoredAndLaterNamesStillRun) {
  Migrator older;
  older.registerMigration("one", [](SQLite::Database& db) { db.exec("CREATE TABLE a (x)"); });
  auto db = connect();
  older.migrate(db);
  // Stands for a file already migrated by a newer build: the name is recorded but not registered
  // below.
  db.exec("INSERT INTO tarnwick_migrations VALUES ('from-the-future')");

  Migrator newer;
  newer.registerMigration("one", [](SQLite::Database&) { FAIL() << "ran twice"; });
  newer.registerMigration("two", [](SQLite::Database& c) { c.exec("CREATE TABLE b (x)"); });
  // migrate returns the names it ran in this call, so a repeated call returns an empty list.
  EXPECT_THAT(newer.migrate(db), ElementsAre("two"));
  EXPECT_THAT(newer.migrate(db), IsEmpty());
}

TEST_F(MigratorTest, ConnectionsRacingOnOneFileRunEachMigrationOnce) {
  Migrator migrator;
  for (const char* name : {"one", "two", "three", "four"}) {
    migrator.registerMigration(name, [name](SQLite::Database& db) {
      // All four migrations share this body, so the table already exists for the later ones. It
      // has no unique constraint, so a migration that ran twice would leave a second row instead
      // of an error.
      db.exec("CREATE TABLE IF NOT EXISTS runs (name TEXT)");
      // Widen the window in which the other connection sees the name as
      // pending.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      SQLite::Statement insert(db, "INSERT INTO runs VALUES (?)");
      insert.bind(1, name);
      insert.exec();
    });
  }
  { auto db = connect(); db.exec("PRAGMA journal_mode = WAL"); }

  std::vector<std::string> ran[4];
  std::vector<std::thread> threads;
  for (auto& names : ran) {
    // names refers to an element of ran, not to the loop variable, so the reference stays valid
    // after the iteration. Each thread fills its own list and no lock is needed.
    threads.emplace_back([&] {
      auto db = connect();
      names = migrator.migrate(db);
    });
  }
  for (auto& thread : threads) thread.join();

  size_t total = 0;
  for (const auto& names : ran) total += names.size();
  // How the four names are spread over the connections is left to chance; their sum must be 4, and
  // the table must show one run of each in registration order.
  EXPECT_EQ(total, 4u);
  auto db = connect();
  EXPECT_EQ(db.execAndGet("SELECT group_concat(name, ' ') FROM runs").getString(), "one two three four");
}

TEST_F(MigratorTest, RegistrationMistakesAreRefused) {
  Migrator migrator;
  migrator.registerMigration("one", [](SQLite::Database&) {});
  // A duplicate name is refused at registration, before a database is involved.
  EXPECT_THROW(migrator.registerMigration("one", [](SQLite::Database&) {}), std::invalid_argument);
  auto db = connect();
  // An unregistered target is refused too, rather than taken to mean all or none of the
  // migrations.
  EXPECT_THROW(migrator.migrate(db, "nine"), std::invalid_argument);
  EXPECT_THAT(Migrator().migrate(db), IsEmpty());
}

}  // namespace
}  // namespace tarnwick
