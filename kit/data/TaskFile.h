#pragma once
// One row of `task_files`: a repository file recorded against a task. The
// write layer records paths with INSERT OR IGNORE by SQL so that a path is
// kept once; the record is what reads return.

#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct TaskFile {
  std::string taskId;
  std::string path;
  std::string addedBy;
  std::string addedAt;

  static constexpr std::string_view databaseTableName = "task_files";

  static TaskFile fromRow(const SQLite::Statement& row);
  // Plain insert; a second row for the same task and path throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Rewrites the non-key columns of the row (taskId, path); throws
  // RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const TaskFile&) const = default;
};

}  // namespace tarnwick
