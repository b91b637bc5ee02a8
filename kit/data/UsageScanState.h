#pragma once
// One row of `usage_scan_state`: how far one transcript file has been imported.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct UsageScanState {
  std::string file;
  std::int64_t byteOffset = 0;
  std::string mtime;

  static constexpr std::string_view databaseTableName = "usage_scan_state";

  static UsageScanState fromRow(const SQLite::Statement& row);
  // Plain insert; an existing file throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Updates the row of this file, or inserts it when there is none.
  void save(SQLite::Database& db) const;
  // The row of this file, or absent.
  static std::optional<UsageScanState> fetch(SQLite::Database& db, std::string_view file);
  // Forgets every file, so the next import reads every transcript again.
  static void deleteAll(SQLite::Database& db);

  bool operator==(const UsageScanState&) const = default;
};

}  // namespace tarnwick
