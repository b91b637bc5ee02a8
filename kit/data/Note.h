#pragma once
// One row of `notes`: a comment on a project or on one of its tasks.

#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct Note {
  std::string id;
  std::string projectId;
  std::optional<std::string> taskId;  // absent: a note on the project
  std::string body;
  std::string createdAt;
  std::string createdBy;

  static constexpr std::string_view databaseTableName = "notes";

  static Note fromRow(const SQLite::Statement& row);
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Note&) const = default;
};

}  // namespace tarnwick
