// search: full-text search across projects, the current project first.

#include <map>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Queries.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {
// Runs a text query and returns each hit with its kind, a reference, its project's key and a
// snippet. The current project is optional and is only handed to the query; hits, project prefixes
// and task numbers are then read in one database read.
constexpr int64_t defaultLimit = 20;
}  // namespace

ToolOutcome ToolRouter::search(const ToolArgs& args, const CallContext& context) const {
  const std::string query = args.requiredString("query");

  // Search works without a current project: it only orders the hits.
  std::optional<std::string> currentProjectId;
  try {
    currentProjectId = resolveProject(args, context).id;
  } catch (...) {
  }
  const int64_t limit = args.integer("limit").value_or(defaultLimit);

  json results = database_->read([&](SQLite::Database& db) {
    auto hits = Queries::search(db, query, currentProjectId, limit);
    // Loaded once, so the loop needs no project query per hit. A hit whose project isn't among the
    // active ones finds no prefix and reports a null project.
    std::map<std::string, std::string> prefixes;
    for (const auto& project : Queries::activeProjects(db)) {
      prefixes[project.id] = project.keyPrefix;
    }
    json list = json::array();
    for (const auto& hit : hits) {
      auto prefix = prefixes.find(hit.projectId);
      // The title is the fallback: it stays for hits of other kinds, for projects without a prefix
      // here and for tasks that aren't found.
      std::string ref = hit.title;
      if ((hit.kind == "task" || hit.kind == "bug") && prefix != prefixes.end()) {
        if (auto task = Queries::task(db, hit.refId)) ref = taskKey(prefix->second, task->number);
      }
      list.push_back(json{{"kind", hit.kind},
                          {"ref", ref},
                          {"project", prefix != prefixes.end() ? json(prefix->second) : json(nullptr)},
                          {"snippet", hit.snippet}});
    }
    return list;
  });

  const int64_t count = static_cast<int64_t>(results.size());
  return ToolOutcome{json{{"results", std::move(results)}},
                     std::to_string(count) + " result" + pluralS(count) + " for \"" + query + "\"."};
}

}  // namespace tarnwick
