#pragma once
// What a task list shows of a task: the columns an agent's compact view of a
// task reads, and nothing else. Long lists (a big project's open work) read
// these instead of whole tasks, so neither SQLite nor the decoding carries
// descriptions, bug details and bookkeeping that the list never shows.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"
#include "data/Task.h"

namespace tarnwick {

struct TaskCard {
  std::int64_t number = 0;
  std::string title;
  TaskStatus status = TaskStatus::todo;
  TaskKind kind = TaskKind::task;
  std::int64_t priority = 2;
  bool blocked = false;
  std::optional<std::string> assignee;
  std::optional<BugSeverity> severity;

  // The result columns fromRow reads, for a SELECT from tasks.
  static constexpr const char* columns = "number, title, status, kind, priority, blocked, assignee, severity";

  // Decodes as strictly as Task::fromRow does for the same columns.
  static TaskCard fromRow(const SQLite::Statement& row);
  static TaskCard of(const Task& task);

  bool operator==(const TaskCard&) const = default;
};

}  // namespace tarnwick
