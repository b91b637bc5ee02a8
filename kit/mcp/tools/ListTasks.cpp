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

  // An unknown status or kind is refused rather than dropped: a filter that
  // silently fell away would hand the agent every task as if it were the
  // list it asked for.
  const auto statuses = args.enumerations<TaskStatus>("status", "status");
  const auto kind = args.enumeration<TaskKind>("kind", "kind");
  const auto assignee = resolveActor(args.string("assignee"), context);
  const auto priorityMax = args.integer("priority_max");
  const auto tag = args.string("tag");
  const auto milestoneName = args.string("milestone");
  const auto text = args.string("text");
  const int64_t limit = args.integer("limit").value_or(defaultLimit);

  bool unknownMilestone = false;
  auto tasks = database_->read([&](SQLite::Database& db) -> std::vector<Task> {
    std::optional<std::string> milestoneId;
    if (milestoneName) {
      // No milestone of that name holds no task; the filter stays.
      auto milestone = Queries::milestoneByName(db, project.id, *milestoneName);
      if (!milestone) {
        unknownMilestone = true;
        return {};
      }
      milestoneId = milestone->id;
    }
    return Queries::listTasks(db, project.id, statuses, kind, priorityMax, assignee, tag, milestoneId, text,
                              false, limit);
  });

  json list = json::array();
  for (const auto& task : tasks) list.push_back(compactTask(task, project.keyPrefix));
  const int64_t count = static_cast<int64_t>(tasks.size());
  std::string summary = std::to_string(count) + " task" + pluralS(count) + ".";
  if (unknownMilestone) summary += " " + project.name + " has no milestone named \"" + *milestoneName + "\".";
  return ToolOutcome{json{{"tasks", std::move(list)}}, std::move(summary)};
}

}  // namespace tarnwick
