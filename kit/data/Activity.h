#pragma once
// One row of `activity`, the history of who changed what. Rows are inserted
// only through ActivityLog::record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick {

struct Activity {
  // Absent until inserted; then the id the database gave out. Ids grow with
  // every insert, from either program, and are never reused.
  std::optional<std::int64_t> id;
  std::string projectId;  // no foreign key: entries outlive what they name
  ActivityEntity entity = ActivityEntity::task;
  std::string entityId;
  ActivityAction action = ActivityAction::created;
  std::string actor;
  std::string summary;
  std::optional<std::string> detail;  // JSON object text, stored verbatim
  std::string createdAt;

  static constexpr std::string_view databaseTableName = "activity";

  // Throws RecordDecodingError on a missing/NULL column or an unknown entity
  // or action text.
  static Activity fromRow(const SQLite::Statement& row);
  // Plain insert of every column (an absent id as NULL, so the database picks
  // the next one); afterwards `id` holds the id the row received.
  void insert(SQLite::Database& db);

  bool operator==(const Activity&) const = default;
};

}  // namespace tarnwick
