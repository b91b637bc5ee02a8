/*
 * Holds the small helpers that Writer's operations build on: clock text, change signal, project
 * lookup and key text.
 */
#include "core/Writer.h"

#include <utility>

#include "core/TaskKey.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/Queries.h"
#include "data/Timestamp.h"

namespace tarnwick {

Writer::Writer(std::shared_ptr<TarnwickDatabase> database) : database_(std::move(database)) {}

std::string Writer::clock() { return Timestamp::now(); }

void Writer::postChange() { DatabaseChangeNotifier::postChange(); }

Project Writer::requireProject(SQLite::Database& db, const std::string& projectId) {
  auto project = Queries::project(db, projectId);
  if (!project) throw TarnwickError::projectNotFound(projectId);
  // The explicit move takes the Project out of the local optional; returning *project alone would
  // copy it.
  return std::move(*project);
}

std::string Writer::taskKey(const Project& project, int64_t number) {
  return TaskKey::format(project.keyPrefix, number);
}

}  // namespace tarnwick
