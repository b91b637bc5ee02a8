// list_projects: every active or paused project with its open counts.

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {
constexpr const char* listedProjectsSQL =
    "SELECT * FROM projects WHERE status <> 'archived' AND deleted_at IS NULL ORDER BY name COLLATE NOCASE";
}

ToolOutcome ToolRouter::listProjects(const ToolArgs&, const CallContext&) const {
  json projects = database_->read([](SQLite::Database& db) {
    json list = json::array();
    for (const auto& project : RecordFetch::fetchAll<Project>(db, listedProjectsSQL)) {
      list.push_back(json{{"key", project.keyPrefix},
                          {"name", project.name},
                          {"repo_path", project.repoPath ? json(*project.repoPath) : json(nullptr)},
                          {"open_tasks", Queries::openTaskCount(db, project.id)},
                          {"open_bugs", Queries::openBugCount(db, project.id)}});
    }
    return list;
  });
  const int64_t count = static_cast<int64_t>(projects.size());
  return ToolOutcome{json{{"projects", std::move(projects)}},
                     std::to_string(count) + " project" + pluralS(count) + "."};
}

}  // namespace tarnwick
