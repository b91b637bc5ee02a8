// add_tasks: new tasks on the board, 1 to 50 at a time.

#include "core/TarnwickError.h"
#include "core/Text.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

ToolOutcome ToolRouter::addTasks(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  const json* given = args.value("tasks");
  if (!given || !given->is_array() || given->empty()) {
    throw TarnwickError::invalidArgument("add_tasks needs a non-empty \"tasks\" array.");
  }
  // Every item is parsed (and any that is not a task object refused) before
  // anything is written.
  std::vector<TaskInput> items;
  for (const auto& item : *given) items.push_back(parseTaskInput(item));

  const std::vector<Task> created = writer_.addTasks(project.id, items, context.agentId);

  std::vector<std::string> keys;
  std::string notes;
  for (size_t i = 0; i < created.size(); ++i) {
    keys.push_back(taskKey(project.keyPrefix, created[i].number));
    if (i < given->size()) notes += priorityNote(requestedPriority((*given)[i]), created[i].priority, keys.back());
  }
  const int64_t count = static_cast<int64_t>(keys.size());
  return ToolOutcome{json{{"created", JSONOutput::stringArray(keys)}}, "Added " + std::to_string(count) + " task" +
                                                                          pluralS(count) + ": " +
                                                                          Text::joined(keys, ", ") + "." + notes};
}

}  // namespace tarnwick
