#pragma once
// One row of `plans`.

#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick {

struct Plan {
  std::string id;
  std::string projectId;
  std::string title;
  std::string body;  // may be empty, never NULL
  PlanStatus status = PlanStatus::active;
  std::string createdAt;
  std::string createdBy;
  std::string updatedAt;
  std::string updatedBy;

  static constexpr std::string_view databaseTableName = "plans";

  // Throws RecordDecodingError on a missing/NULL column or an unknown status.
  static Plan fromRow(const SQLite::Statement& row);
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Plan&) const = default;
};

}  // namespace tarnwick
