// list_projects: every active or paused project with its open counts.

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Queries.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

// Reports the projects that activeProjects returns, each with its open task and open bug counts.
// The counts are queried per project inside the same database read as the list, so they describe
// one state.
ToolOutcome ToolRouter::listProjects(const ToolArgs&, const CallContext&) const {
  json projects = database_->read([](SQLite::Database& db) {
    json list = json::array();
    for (const auto& project : Queries::activeProjects(db)) {
      list.push_back(json{{"key", project.keyPrefix},
                          {"name", project.name},
                          {"repo_path", project.repoPath ? json(*project.repoPath) : json(nullptr)},
                          {"open_tasks", Queries::openTaskCount(db, project.id)},
                          {"open_bugs", Queries::openBugCount(db, project.id)}});
    }
    return list;
  });
  // Counted before the array is moved into the payload, since its size can't be relied on after
  // the move.
  const int64_t count = static_cast<int64_t>(projects.size());
  return ToolOutcome{json{{"projects", std::move(projects)}},
                     std::to_string(count) + " project" + pluralS(count) + "."};
}

}  // namespace tarnwick
