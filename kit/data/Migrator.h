#pragma once
// Runs named schema migrations once each, in registration order, and records
// every name it ran in a bookkeeping table of the database itself.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

class Migrator {
 public:
  using Migration = std::function<void(SQLite::Database&)>;

  // The bookkeeping table: one row per migration name that has run.
  static constexpr std::string_view bookkeepingTableName = "tarnwick_migrations";

  // Adds a migration after those already registered. Throws
  // std::invalid_argument when the name is already registered.
  void registerMigration(std::string name, Migration migration);

  // Names in registration order.
  std::vector<std::string> migrationNames() const;

  // Runs, in order, each registered migration whose name the database has not
  // recorded; returns the names it ran. Each migration is its own BEGIN
  // IMMEDIATE transaction that first re-reads the bookkeeping table (another
  // process may have run it meanwhile), runs with foreign keys off (switched
  // outside the transaction, and back on whatever happens), checks the whole
  // database for foreign-key violations and records its name before it
  // commits. A failing migration rolls back only itself and its error passes
  // through; earlier ones stay committed. Recorded names this build does not
  // know are ignored. `connection` must not be inside a transaction.
  std::vector<std::string> migrate(SQLite::Database& connection) const;

  // Like migrate(), but stops after the migration named `lastName` (which
  // must be registered, else std::invalid_argument).
  std::vector<std::string> migrate(SQLite::Database& connection, std::string_view lastName) const;

  // Names recorded in the database, in the order they ran; empty when the
  // bookkeeping table does not exist yet.
  static std::vector<std::string> appliedMigrations(SQLite::Database& connection);

 private:
  struct Entry {
    std::string name;
    Migration migration;
  };
  std::vector<Entry> migrations_;
};

}  // namespace tarnwick
