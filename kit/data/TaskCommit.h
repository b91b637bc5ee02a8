#pragma once
// One row of `task_commits`: a commit linked to a task. Links are made with
// INSERT OR IGNORE by SQL (source 'agent' or 'git_scan'), so a hash is linked
// to a task once; the record is what reads return.

#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct TaskCommit {
  std::string taskId;
  std::string hash;
  std::optional<std::string> subject;
  std::optional<std::string> authoredAt;
  std::string source;  // "agent" or "git_scan"

  static constexpr std::string_view databaseTableName = "task_commits";

  static TaskCommit fromRow(const SQLite::Statement& row);
  // Plain insert; a second row for the same task and hash throws SQLite::Exception.
  void insert(SQLite::Database& db) const;
  // Rewrites the non-key columns of the row (taskId, hash); throws
  // RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const TaskCommit&) const = default;
};

}  // namespace tarnwick
