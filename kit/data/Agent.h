#pragma once
// One row of `agents`: an actor that can appear on the board.

#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct Agent {
  std::string id;  // the actor id every other table stores
  std::string displayName;
  std::string initials;
  std::string hue;  // "#" and six hex digits
  std::optional<std::string> clientNamePattern;
  std::string createdAt;
  bool hidden = false;

  static constexpr std::string_view databaseTableName = "agents";

  static Agent fromRow(const SQLite::Statement& row);
  // Plain insert; an existing id throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Agent&) const = default;
};

}  // namespace tarnwick
