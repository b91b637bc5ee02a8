/*
 * Turns key text into a task and its project by two lookups in a row: the parsed prefix finds the
 * project, then that project's id and the number find the task.
 */
#include "core/TaskResolver.h"

#include "core/TarnwickError.h"
#include "core/TaskKey.h"
#include "data/Queries.h"

namespace tarnwick::TaskResolver {

std::pair<Task, Project> resolve(SQLite::Database& db, const std::string& key) {
  const auto parsed = TaskKey::parse(key);
  if (!parsed) throw TarnwickError::invalidKey(key);
  if (auto project = Queries::projectByPrefix(db, parsed->prefix)) {
    if (auto task = Queries::task(db, project->id, parsed->number)) return {std::move(*task), std::move(*project)};
  }
  throw TarnwickError::taskNotFound(parsed->formatted());
}

}  // namespace tarnwick::TaskResolver
