// add_tasks: new tasks on the board, 1 to 50 at a time.

#include "core/TarnwickError.h"
#include "core/Text.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

ToolOutcome ToolRouter::addTasks(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  const auto objects = args.objects("tasks");
  if (!objects || objects->empty()) {
    throw TarnwickError::invalidArgument("add_tasks needs a non-empty \"tasks\" array.");
  }
  std::vector<TaskInput> items;
  for (const auto& object : *objects) items.push_back(parseTaskInput(object));

  const std::vector<Task> created = writer_.addTasks(project.id, items, context.agentId);

  std::vector<std::string> keys;
  for (const auto& task : created) keys.push_back(taskKey(project.keyPrefix, task.number));
  const int64_t count = static_cast<int64_t>(keys.size());
  return ToolOutcome{json{{"created", JSONOutput::stringArray(keys)}},
                     "Added " + std::to_string(count) + " task" + pluralS(count) + ": " + Text::joined(keys, ", ") + "."};
}

}  // namespace tarnwick
