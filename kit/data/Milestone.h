#pragma once
// One row of `milestones`.

#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct Milestone {
  std::string id;
  std::string projectId;
  std::string name;  // tasks name their milestone by it, case-insensitively
  std::optional<std::string> targetDate;
  std::string createdAt;

  static constexpr std::string_view databaseTableName = "milestones";

  static Milestone fromRow(const SQLite::Statement& row);
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Milestone&) const = default;
};

}  // namespace tarnwick
