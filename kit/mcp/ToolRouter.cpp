#include "mcp/ToolRouter.h"

#include <utility>

#include "core/TaskKey.h"
#include "mcp/ToolError.h"

namespace tarnwick {

ToolRouter::ToolRouter(std::shared_ptr<TarnwickDatabase> database)
    : database_(database), writer_(database), resolver_(database) {}

ToolOutcome ToolRouter::call(const std::string& name, const std::optional<nlohmann::json>& arguments,
                             const CallContext& context) const {
  const ToolArgs args(arguments.value_or(nlohmann::json::object()));
  using Handler = ToolOutcome (ToolRouter::*)(const ToolArgs&, const CallContext&) const;
  static const std::pair<const char*, Handler> handlers[] = {
      {"get_context", &ToolRouter::getContext},   {"list_projects", &ToolRouter::listProjects},
      {"create_project", &ToolRouter::createProject}, {"write_plan", &ToolRouter::writePlan},
      {"add_tasks", &ToolRouter::addTasks},       {"list_tasks", &ToolRouter::listTasks},
      {"next_task", &ToolRouter::nextTask},       {"update_task", &ToolRouter::updateTask},
      {"report_bug", &ToolRouter::reportBug},     {"add_note", &ToolRouter::addNote},
      {"search", &ToolRouter::search},
  };
  for (const auto& [toolName, handler] : handlers) {
    if (name == toolName) return (this->*handler)(args, context);
  }
  throw ToolError::unknownTool(name);
}

std::optional<std::string> ToolRouter::resolveActor(const std::optional<std::string>& actor,
                                                    const CallContext& context) {
  if (!actor || actor->empty()) return std::nullopt;
  if (*actor == "me") return context.agentId;
  return actor;
}

Project ToolRouter::resolveProject(const ToolArgs& args, const CallContext& context) const {
  return resolver_.resolve(args.string("project"), context.roots, context.cwd);
}

std::string ToolRouter::taskKey(const std::string& prefix, int64_t number) {
  return TaskKey::format(prefix, number);
}

}  // namespace tarnwick
