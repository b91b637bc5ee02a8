// Writing tools not wired yet.
#include "mcp/ToolError.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {
// Each method here answers its tool by throwing ToolError::unknownTool with that tool's name. The
// arguments and the call context are left unnamed because they are not read, so the outcome is the
// same for every input: nothing is resolved or written, and no ToolOutcome is returned.
ToolOutcome ToolRouter::createProject(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("create_project"); }
ToolOutcome ToolRouter::writePlan(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("write_plan"); }
ToolOutcome ToolRouter::addTasks(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("add_tasks"); }
ToolOutcome ToolRouter::nextTask(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("next_task"); }
ToolOutcome ToolRouter::updateTask(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("update_task"); }
ToolOutcome ToolRouter::reportBug(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("report_bug"); }
ToolOutcome ToolRouter::addNote(const ToolArgs&, const CallContext&) const { throw ToolError::unknownTool("add_note"); }
}  // namespace tarnwick
