/*
 * Brings a database up to a chosen migration by comparing the registered list with a table kept in
 * that database. migrate() first reads the table without a lock to skip recorded names, then hands
 * the rest one at a time to runMigration(), which takes the write lock, looks again and commits
 * the schema change together with its name. ForeignKeysOff brackets that transaction and also
 * rolls it back when something throws. The order of the registerMigration() calls is the order of
 * execution.
 */
#include "data/Migrator.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

namespace tarnwick {

namespace {

constexpr const char* createBookkeeping =
    "CREATE TABLE IF NOT EXISTS tarnwick_migrations (identifier TEXT NOT NULL PRIMARY KEY)";

bool isRecorded(SQLite::Database& connection, const std::string& name) {
  SQLite::Statement statement(connection, "SELECT 1 FROM tarnwick_migrations WHERE identifier = ?");
  statement.bind(1, name);
  return statement.executeStep();
}

void checkForeignKeys(SQLite::Database& connection) {
  SQLite::Statement statement(connection, "PRAGMA foreign_key_check");
  if (statement.executeStep()) {
    std::string table = statement.getColumn(0).getString();
    std::string parent = statement.getColumn(2).getString();
    throw SQLite::Exception("FOREIGN KEY constraint failed (" + table + " references " + parent + ")",
                            SQLITE_CONSTRAINT);
  }
}

// Turns foreign-key enforcement back on however the migration ends. The
// pragma is a no-op inside a transaction, so it is only ever set outside one.
class ForeignKeysOff {
 public:
  explicit ForeignKeysOff(SQLite::Database& connection) : connection_(connection) {
    connection_.exec("PRAGMA foreign_keys = OFF");
  }
  ~ForeignKeysOff() {
    if (sqlite3_get_autocommit(connection_.getHandle()) == 0) {
      sqlite3_exec(connection_.getHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(connection_.getHandle(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

 private:
  SQLite::Database& connection_;
};

// Runs one migration; false when another connection recorded it first.
bool runMigration(SQLite::Database& connection, const std::string& name, const Migrator::Migration& migration) {
  // Declared before the statements below, so it is destroyed after them and rolls back once they
  // are finalized.
  ForeignKeysOff foreignKeysOff(connection);
  connection.exec("BEGIN IMMEDIATE");
  connection.exec(createBookkeeping);
  if (isRecorded(connection, name)) {
    connection.exec("COMMIT");
    return false;
  }
  migration(connection);
  // Has to run before COMMIT, so that a violation can still undo the migration.
  checkForeignKeys(connection);
  SQLite::Statement record(connection, "INSERT INTO tarnwick_migrations (identifier) VALUES (?)");
  record.bind(1, name);
  record.exec();
  connection.exec("COMMIT");
  return true;
}

}  // namespace

void Migrator::registerMigration(std::string name, Migration migration) {
  auto same = [&](const Entry& entry) { return entry.name == name; };
  if (std::any_of(migrations_.begin(), migrations_.end(), same)) {
    throw std::invalid_argument("migration registered twice: " + name);
  }
  migrations_.push_back({std::move(name), std::move(migration)});
}

std::vector<std::string> Migrator::migrationNames() const {
  std::vector<std::string> names;
  for (const auto& entry : migrations_) names.push_back(entry.name);
  return names;
}

std::vector<std::string> Migrator::appliedMigrations(SQLite::Database& connection) {
  std::vector<std::string> names;
  if (!connection.tableExists(std::string(bookkeepingTableName))) return names;
  // A TEXT primary key leaves this an ordinary rowid table, so rowid follows insertion order.
  SQLite::Statement statement(connection, "SELECT identifier FROM tarnwick_migrations ORDER BY rowid");
  while (statement.executeStep()) names.push_back(statement.getColumn(0).getString());
  return names;
}

std::vector<std::string> Migrator::migrate(SQLite::Database& connection) const {
  if (migrations_.empty()) return {};
  return migrate(connection, migrations_.back().name);
}

std::vector<std::string> Migrator::migrate(SQLite::Database& connection, std::string_view lastName) const {
  auto last = std::find_if(migrations_.begin(), migrations_.end(),
                           [&](const Entry& entry) { return entry.name == lastName; });
  if (last == migrations_.end()) throw std::invalid_argument("unknown migration: " + std::string(lastName));
  // Without a lock this only tells which migrations may be pending; each one
  // is checked again inside its own transaction.
  auto applied = appliedMigrations(connection);
  std::set<std::string> recorded(applied.begin(), applied.end());
  std::vector<std::string> ran;
  // The end is one past `last`, so the named migration is included. With a, b, c registered, a
  // recorded and b named, a is skipped, b runs and c is not reached.
  for (auto it = migrations_.begin(); it != std::next(last); ++it) {
    const Entry& entry = *it;
    if (recorded.count(entry.name) != 0) continue;
    if (runMigration(connection, entry.name, entry.migration)) ran.push_back(entry.name);
  }
  return ran;
}

}  // namespace tarnwick
