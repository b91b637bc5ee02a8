#pragma once
// One row of `task_criteria`: an acceptance criterion of a task.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct TaskCriterion {
  std::string id;
  std::string taskId;
  std::string text;
  bool done = false;
  std::optional<std::string> doneBy;
  std::optional<std::string> doneAt;
  std::int64_t position = 0;  // 0, 1, 2 ... among the task's criteria

  static constexpr std::string_view databaseTableName = "task_criteria";

  static TaskCriterion fromRow(const SQLite::Statement& row);
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const TaskCriterion&) const = default;
};

}  // namespace tarnwick
