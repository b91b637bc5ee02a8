// report_bug: a defect logged as a bug task.

#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

// Turns the arguments into a BugInput, has the writer store it and reports the stored task's key,
// severity and status. The answer is built from the task the writer returns, not from the
// arguments.
ToolOutcome ToolRouter::reportBug(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  const std::string title = args.requiredString("title");
  const BugSeverity severity = args.enumeration<BugSeverity>("severity", "severity").value_or(BugSeverity::medium);

  // Without a priority the bug is filed with 2; missing optional texts stay empty optionals.
  const BugInput bug(title, severity, args.string("repro_steps"), args.string("expected"), args.string("actual"),
                     args.string("environment"), args.strings("files").value_or(std::vector<std::string>{}),
                     args.string("error_text"), args.integer("priority").value_or(2));
  const Task stored = writer_.reportBug(project.id, bug, context.agentId);

  const std::string key = taskKey(project.keyPrefix, stored.number);
  json payload{{"key", key},
               {"severity", stored.severity ? json(std::string(toText(*stored.severity))) : json(nullptr)},
               {"status", std::string(toText(stored.status))}};
  // Passes the priority as it was sent, still empty if none was, so the default 2 isn't presented
  // as a request.
  return ToolOutcome{std::move(payload), "Reported bug " + key + ": " + stored.title + "." +
                                             priorityNote(args.integer("priority"), stored.priority)};
}

}  // namespace tarnwick
