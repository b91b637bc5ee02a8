// list_tasks: the board's tasks with optional filters.

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Queries.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {
constexpr int64_t defaultLimit = 50;
}

ToolOutcome ToolRouter::listTasks(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);

  // Unknown status words are dropped; a list left empty filters nothing.
  std::optional<std::vector<TaskStatus>> statuses;
  if (auto words = args.strings("status")) {
    statuses.emplace();
    for (const auto& word : *words) {
      if (auto status = fromText<TaskStatus>(word)) statuses->push_back(*status);
    }
  }
  std::optional<TaskKind> kind;
  if (auto text = args.string("kind")) kind = fromText<TaskKind>(*text);
  const auto assignee = resolveActor(args.string("assignee"), context);
  const auto priorityMax = args.integer("priority_max");
  const auto tag = args.string("tag");
  const auto milestoneName = args.string("milestone");
  const auto text = args.string("text");
  const int64_t limit = args.integer("limit").value_or(defaultLimit);

  auto tasks = database_->read([&](SQLite::Database& db) {
    std::optional<std::string> milestoneId;
    if (milestoneName) {
      // A name that matches nothing drops the filter rather than emptying the list.
      if (auto milestone = Queries::milestoneByName(db, project.id, *milestoneName)) milestoneId = milestone->id;
    }
    return Queries::listTasks(db, project.id, statuses, kind, priorityMax, assignee, tag, milestoneId, text,
                              false, limit);
  });

  json list = json::array();
  for (const auto& task : tasks) list.push_back(compactTask(task, project.keyPrefix));
  const int64_t count = static_cast<int64_t>(tasks.size());
  return ToolOutcome{json{{"tasks", std::move(list)}}, std::to_string(count) + " task" + pluralS(count) + "."};
}

}  // namespace tarnwick
