#pragma once
// Finds a task and its project from a task key such as TW-45 (any case,
// blanks around it allowed, retired prefixes included).

#include <string>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Project.h"
#include "data/Task.h"

namespace tarnwick::TaskResolver {

// Runs on the connection of a read or write transaction the caller holds.
// The project is the untrashed one with that current prefix, else the one
// that retired it; archived and trashed tasks are found. Throws
// TarnwickError::invalidKey (the key as given) when the key does not parse,
// taskNotFound (the canonical key, e.g. TW-7 for " tw-007") when the project
// or the task is unknown; database errors pass through.
std::pair<Task, Project> resolve(SQLite::Database& db, const std::string& key);

}  // namespace tarnwick::TaskResolver
