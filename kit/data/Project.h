#pragma once
// One row of `projects`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick {

struct Project {
  std::string id;
  std::string name;
  std::string keyPrefix;
  std::int64_t nextNumber = 1;
  std::optional<std::string> repoPath;
  ProjectStatus status = ProjectStatus::active;
  std::optional<std::string> deletedAt;
  std::string createdAt;
  std::string createdBy;
  std::string updatedAt;
  std::string updatedBy;

  static constexpr std::string_view databaseTableName = "projects";

  // Decodes the current row by column name; throws RecordDecodingError on a
  // missing or NULL required column, a wrong type or an unknown status.
  static Project fromRow(const SQLite::Statement& row);
  // Plain insert of every column (absent optionals as NULL); constraint
  // violations (same prefix, same folder, same id) throw SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Rewrites every column of the row with this id; throws RecordNotFoundError
  // when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Project&) const = default;
};

}  // namespace tarnwick
