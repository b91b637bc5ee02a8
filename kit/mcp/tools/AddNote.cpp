// add_note: a note on the project or on one task.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/TaskResolver.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

ToolOutcome ToolRouter::addNote(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  const std::string body = args.requiredString("body");

  const std::optional<std::pair<Task, Project>> target = resolveTask(args, context, false);

  // A note on a task is filed under the task's own project, so a key from
  // another project never links one project's note to another's task.
  const std::string& noteProjectId = target ? target->second.id : project.id;
  const Note note = writer_.addNote(noteProjectId, target ? std::optional(target->first.id) : std::nullopt, body,
                                    context.agentId);

  if (target) {
    const std::string key = taskKey(target->second.keyPrefix, target->first.number);
    return ToolOutcome{json{{"note_id", note.id}, {"task", key}}, "Added a note on " + key + "."};
  }
  return ToolOutcome{json{{"note_id", note.id}, {"task", nullptr}}, "Added a note to " + project.name + "."};
}

}  // namespace tarnwick
