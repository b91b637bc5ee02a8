// next_task: the most urgent Todo task, claimed by default.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Text.h"
#include "data/Queries.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {
// Hands an agent its next task in full and reminds it of others it has in progress. nextTask works
// in two steps: the writer picks the task, told by the claim flag whether to claim it, and a
// separate read then gathers the payload. When the writer returns no task, the call ends before
// that read.
constexpr int64_t inProgressListLimit = 50;
}

ToolOutcome ToolRouter::nextTask(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  // Leaving the argument out means claiming; a caller that only wants to look must send false.
  const bool claim = args.boolean("claim").value_or(true);

  const std::optional<Task> task = writer_.nextTask(project.id, context.agentId, context.sessionId, claim);
  if (!task) return ToolOutcome{json{{"task", nullptr}, {"claimed", false}}, "Todo is empty."};

  // Read after the claim committed, in one snapshot: a failure here reports
  // an error, but the claim stays.
  std::vector<std::string> alsoInProgress;
  json full = database_->read([&](SQLite::Database& db) {
    for (const auto& other : Queries::listTasks(db, project.id, std::vector<TaskStatus>{TaskStatus::inProgress},
                                                std::nullopt, std::nullopt, context.agentId, std::nullopt,
                                                std::nullopt, std::nullopt, false, inProgressListLimit)) {
      // The task just claimed can appear in this list too, so it is skipped and only the others
      // are named.
      if (other.id != task->id) alsoInProgress.push_back(taskKey(project.keyPrefix, other.number));
    }
    return fullTaskValue(&db, *task, project);
  });

  std::string summary = std::string(claim ? "Claimed " : "Next up is ") + taskKey(project.keyPrefix, task->number) +
                        ": " + task->title + ".";
  if (!alsoInProgress.empty()) {
    summary += " You still have " + Text::joined(alsoInProgress, ", ") + " in progress.";
  }
  return ToolOutcome{json{{"task", std::move(full)},
                          {"claimed", claim},
                          {"also_in_progress", JSONOutput::stringArray(alsoInProgress)}},
                     std::move(summary)};
}

}  // namespace tarnwick
