#pragma once
// One row of `settings`: a per-database preference, always stored as text.

#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct Setting {
  std::string key;
  std::string value;

  static constexpr std::string_view databaseTableName = "settings";

  static Setting fromRow(const SQLite::Statement& row);
  // Inserts the row, or replaces the value of the row with this key; a key
  // always keeps a single row.
  void upsert(SQLite::Database& db) const;
  // The row with this key, or absent.
  static std::optional<Setting> fetch(SQLite::Database& db, std::string_view key);
  // Deletes the row with this key; a missing key changes nothing.
  static void remove(SQLite::Database& db, std::string_view key);

  bool operator==(const Setting&) const = default;
};

}  // namespace tarnwick
