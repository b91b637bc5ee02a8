// write_plan: a plan in Markdown, optionally with its tasks.

#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

// Arguments are read and parsed first, then a single writer call takes the plan and its tasks
// together. The payload is built from what the writer returned, while the summary quotes the title
// as it was passed in.
ToolOutcome ToolRouter::writePlan(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  const std::string title = args.requiredString("title");
  const std::string body = args.string("body").value_or("");
  const std::optional<PlanStatus> status = args.enumeration<PlanStatus>("status", "plan status");

  // Every item is parsed before anything is written, so one bad item leaves
  // neither the plan nor any task behind.
  std::vector<TaskInput> tasks;
  // Runs parallel to tasks: the loop pushes once to each per item, so requested[i] is the priority
  // sent for tasks[i].
  std::vector<std::optional<int64_t>> requested;
  // A "tasks" value that is missing or isn't an array counts as no tasks, not as an error.
  if (const json* items = args.value("tasks"); items && items->is_array()) {
    for (const auto& item : *items) {
      tasks.push_back(parseTaskInput(item));
      requested.push_back(requestedPriority(item));
    }
  }
  const auto planId = args.string("plan_id");

  const WritePlanResult result = writer_.writePlan(project.id, title, body, planId, status, tasks, context.agentId);

  json payload{{"plan_id", result.plan.id},
               {"title", result.plan.title},
               {"status", std::string(toText(result.plan.status))},
               {"created_tasks", JSONOutput::stringArray(result.createdTaskKeys)}};
  const int64_t created = static_cast<int64_t>(result.createdTaskKeys.size());
  std::string summary = "Saved the plan \"" + title + "\"";
  if (created > 0) summary += " with " + std::to_string(created) + " task" + pluralS(created);
  summary += ".";
  // Keys are matched to inputs by position, key i to task i. Both sizes bound the loop, so a
  // result longer than the input can't index past tasks or requested.
  for (size_t i = 0; i < result.createdTaskKeys.size() && i < tasks.size(); ++i) {
    summary += priorityNote(requested[i], tasks[i].priority, result.createdTaskKeys[i]);
  }
  return ToolOutcome{std::move(payload), std::move(summary)};
}

}  // namespace tarnwick
