#pragma once
// The single entry point for tool calls: picks the handler by the tool's
// exact name and turns the call into reads of the shared database and Writer
// operations. Between calls the router remembers only which database file
// the session's own project (the one its folders give) was last found in,
// so a project that went with a replaced file is reported as such; it may
// be used from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/ProjectResolver.h"
#include "core/TarnwickError.h"
#include "core/Writer.h"
#include "core/WriterInputs.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/TaskCard.h"
#include "data/TarnwickDatabase.h"
#include "mcp/CallContext.h"
#include "mcp/ToolArgs.h"
#include "mcp/ToolOutcome.h"

namespace SQLite {
class Database;
}

namespace tarnwick {

class ToolRouter {
 public:
  // The writer and the project resolver share `database`.
  explicit ToolRouter(std::shared_ptr<TarnwickDatabase> database);

  // Runs the tool `name` (compared exactly) with `arguments` (absent means
  // {}; a value that is not an object counts as {}). Returns its outcome, or
  // throws ToolError::unknownTool for an unknown name, or the handler's own
  // error unchanged (TarnwickError, SQLite::Exception, ...).
  ToolOutcome call(const std::string& name, const std::optional<nlohmann::json>& arguments,
                   const CallContext& context) const;

  // Absent or empty gives absent; exactly "me" gives the calling agent's id;
  // anything else is returned unchanged.
  static std::optional<std::string> resolveActor(const std::optional<std::string>& actor,
                                                 const CallContext& context);

  // The task as it stands in lists: key, title, status, kind, priority,
  // blocked, assignee, and severity when it has one.
  static nlohmann::json compactTask(const Task& task, const std::string& prefix);
  static nlohmann::json compactTask(const TaskCard& card, const std::string& prefix);

  // The task with its criteria, files and ten newest notes (read on `db`,
  // inside the caller's read transaction); without a connection those three
  // keys are left out. Database errors pass through.
  static nlohmann::json fullTaskValue(SQLite::Database* db, const Task& task, const Project& project);

  // One task object of add_tasks / write_plan as a TaskInput. Throws
  // TarnwickError::invalidArgument "Each task needs a title." when the title
  // is missing, empty or not a string.
  static TaskInput parseTaskInput(const nlohmann::json& object);

  // "<prefix>-<number>".
  static std::string taskKey(const std::string& prefix, int64_t number);

 private:
  ToolOutcome getContext(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome listProjects(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome createProject(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome writePlan(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome addTasks(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome listTasks(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome nextTask(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome updateTask(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome reportBug(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome addNote(const ToolArgs& args, const CallContext& context) const;
  ToolOutcome search(const ToolArgs& args, const CallContext& context) const;

  // The project named by the `project` argument (only when it is a JSON
  // string), else by the client's roots, else by the working directory.
  Project resolveProject(const ToolArgs& args, const CallContext& context) const;

  // The task the `key` argument names, with its project. A missing, null or
  // blank key gives none, or fails as a missing required argument when
  // `required`; a key that is not a JSON string, or does not parse, fails
  // with a sentence whose example key has the caller's project's prefix.
  std::optional<std::pair<Task, Project>> resolveTask(const ToolArgs& args, const CallContext& context,
                                                      bool required) const;

  // The prefix example keys are written with: the project the call resolves
  // to, else "TW".
  std::string examplePrefix(const ToolArgs& args, const CallContext& context) const;

  // The project of the repository `folder` (normalised) is a linked
  // worktree of, when that repository's folder has one.
  std::optional<Project> worktreeProject(const std::string& folder) const;

  // A handler's error in the words the agent used (see call()).
  TarnwickError withCallersWords(const TarnwickError& error, const ToolArgs& args) const;

 public:
  // " Priority 7 is outside 0–3, so it was set to 3." when the priority
  // asked for was clamped; empty otherwise (also when none was asked for).
  // With a key: " Priority 7 of TW-3 is outside 0–3, ...".
  static std::string priorityNote(const std::optional<int64_t>& requested, int64_t stored,
                                  const std::string& key = {});
  // The priority a task object of add_tasks / write_plan asks for, as read.
  static std::optional<int64_t> requestedPriority(const nlohmann::json& item);

 private:
  std::shared_ptr<TarnwickDatabase> database_;
  Writer writer_;
  ProjectResolver resolver_;
  // 1 + the database's generation when a call last found the project by
  // the session's folders; 0 before that.
  mutable std::atomic<std::uint64_t> folderProjectFile_{0};
};

// "s" unless count is exactly 1: the plural rule of every summary.
inline const char* pluralS(int64_t count) { return count == 1 ? "" : "s"; }

}  // namespace tarnwick
