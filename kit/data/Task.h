#pragma once
// One row of `tasks`. Bugs are tasks with kind bug and use the bug fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick {

struct Task {
  std::string id;
  std::string projectId;
  std::int64_t number = 0;
  TaskKind kind = TaskKind::task;
  TaskType type = TaskType::feature;
  std::string title;
  std::string description;
  TaskStatus status = TaskStatus::todo;
  bool blocked = false;
  std::int64_t priority = 2;
  double sortOrder = 0;
  std::optional<std::string> planId;
  std::optional<std::string> milestoneId;
  std::optional<std::string> assignee;
  std::optional<std::string> branch;
  std::optional<BugSeverity> severity;
  std::optional<std::string> reproSteps;
  std::optional<std::string> expected;
  std::optional<std::string> actual;
  std::optional<std::string> environment;
  std::vector<std::string> tags;
  std::optional<std::string> startedAt;
  std::optional<std::string> completedAt;
  bool archived = false;
  std::optional<std::string> deletedAt;
  std::string createdAt;
  std::string createdBy;
  std::string updatedAt;
  std::string updatedBy;

  static constexpr std::string_view databaseTableName = "tasks";

  // Throws RecordDecodingError on a missing/NULL required column, a wrong
  // type, an unknown enumeration text or tags that are not a JSON array of
  // strings.
  static Task fromRow(const SQLite::Statement& row);
  // Plain insert; a clash on id or on (project, number) throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  // The stored form of a tag list: a compact JSON array with the solidus
  // escaped ("a/b" is written "a\/b"); "[]" when empty.
  static std::string encodeTags(const std::vector<std::string>& tags);
  // Parses the stored form; throws RecordDecodingError when it is not a JSON
  // array of strings.
  static std::vector<std::string> decodeTags(std::string_view stored);
  // One tag as it appears inside the stored array: a JSON string, quotes
  // included, solidus escaped. The tag filter builds its pattern from it.
  static std::string encodeTagElement(const std::string& tag);

  bool operator==(const Task&) const = default;
};

}  // namespace tarnwick
