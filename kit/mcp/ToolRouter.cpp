/*
 * Maps a tool name to a member function through a fixed table, runs it, and rewords its
 * TarnwickError so the agent reads about the project or key it sent. The other functions here
 * serve those handlers: they turn raw JSON arguments into a project, a task, an actor or a
 * priority note. A lookup that goes by the session's folders leaves a mark in folderProjectFile_,
 * and the rewording of a later failed call reads that mark to tell a vanished project from one
 * that was never found.
 */
#include "mcp/ToolRouter.h"

#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/TarnwickError.h"
#include "core/TaskKey.h"
#include "core/TaskResolver.h"
#include "core/Text.h"
#include "mcp/ToolError.h"

namespace tarnwick {

// The pointer is copied three times rather than moved, since a move into database_ would hand the
// other two members a null pointer.
ToolRouter::ToolRouter(std::shared_ptr<TarnwickDatabase> database)
    : database_(database), writer_(database), resolver_(database) {}

ToolOutcome ToolRouter::call(const std::string& name, const std::optional<nlohmann::json>& arguments,
                             const CallContext& context) const {
  const ToolArgs args(arguments.value_or(nlohmann::json::object()));
  using Handler = ToolOutcome (ToolRouter::*)(const ToolArgs&, const CallContext&) const;
  // Built once and shared by all calls. A handler can be reached only through a row here, and the
  // match is case-sensitive: "Search" does not find "search".
  static const std::pair<const char*, Handler> handlers[] = {
      {"get_context", &ToolRouter::getContext},   {"list_projects", &ToolRouter::listProjects},
      {"create_project", &ToolRouter::createProject}, {"write_plan", &ToolRouter::writePlan},
      {"add_tasks", &ToolRouter::addTasks},       {"list_tasks", &ToolRouter::listTasks},
      {"next_task", &ToolRouter::nextTask},       {"update_task", &ToolRouter::updateTask},
      {"report_bug", &ToolRouter::reportBug},     {"add_note", &ToolRouter::addNote},
      {"search", &ToolRouter::search},
  };
  for (const auto& [toolName, handler] : handlers) {
    if (name != toolName) continue;
    try {
      return (this->*handler)(args, context);
    } catch (const TarnwickError& error) {
      // Other exception types leave the handler as they are.
      throw withCallersWords(error, args);
    }
  }
  throw ToolError::unknownTool(name);
}

TarnwickError ToolRouter::withCallersWords(const TarnwickError& error, const ToolArgs& args) const {
  const std::string token = Text::trimmed(args.string("project").value_or(""));
  const TarnwickError gone = TarnwickError::invalidArgument(
      "The project this session was using is gone. Call list_projects to see the keys, or create_project.");
  // The database was deleted or replaced under the session after its
  // folders last led to a project, and in the file there now they lead
  // nowhere: that project went with the old file.
  if (error.kind() == TarnwickError::Case::noProjectForFolder) {
    // Loaded once, so both tests below see the same value even if another thread stores a new one
    // between them.
    const std::uint64_t found = folderProjectFile_.load();
    // With a mark of 5 (generation 4) and a generation now at 5, 5 differs from 6 and the project
    // is reported gone. With the generation still 4, or a mark of 0, the original error stands.
    return token.empty() && found != 0 && found != database_->generation() + 1 ? gone : error;
  }
  // A project that resolved a moment ago and is gone by the time the write
  // looks for it (the same, between the two) is reported by its internal
  // id, which the agent never saw. It hears of the project it named, or of
  // the session's project.
  if (error.kind() != TarnwickError::Case::projectNotFound) return error;
  if (!token.empty()) return error.value() == token ? error : TarnwickError::projectNotFound(token);
  return gone;
}

std::optional<std::string> ToolRouter::resolveActor(const std::optional<std::string>& actor,
                                                    const CallContext& context) {
  if (!actor || actor->empty()) return std::nullopt;
  if (*actor == "me") return context.agentId;
  return actor;
}

Project ToolRouter::resolveProject(const ToolArgs& args, const CallContext& context) const {
  const std::optional<std::string> token = args.string("project");
  Project project = resolver_.resolve(token, context.roots, context.cwd);
  // Reached only when resolve() did not throw, so a failed lookup keeps the earlier mark. A blank
  // name counts as none given.
  if (Text::trimmed(token.value_or("")).empty()) folderProjectFile_ = database_->generation() + 1;
  return project;
}

std::optional<std::pair<Task, Project>> ToolRouter::resolveTask(const ToolArgs& args, const CallContext& context,
                                                                bool required) const {
  const nlohmann::json* value = args.value("key");
  if (value && !value->is_null() && !value->is_string()) {
    throw TarnwickError::invalidArgument("The \"key\" argument must be a text like \"" +
                                         examplePrefix(args, context) + "-45\".");
  }
  // The order matters: get_ref throws on a value that is not a string, so null and other types
  // must be ruled out first.
  if (!value || value->is_null() || ToolArgs::isBlank(value->get_ref<const std::string&>())) {
    if (required) args.requiredString("key");
    return std::nullopt;
  }
  const std::string& key = value->get_ref<const std::string&>();
  try {
    return database_->read([&](SQLite::Database& db) { return TaskResolver::resolve(db, key); });
  } catch (const TarnwickError& error) {
    // The example prefix costs a project lookup, so it is worked out only once the key has failed
    // to parse.
    if (error.kind() != TarnwickError::Case::invalidKey) throw;
    throw TarnwickError::invalidKey(key, examplePrefix(args, context));
  }
}

std::string ToolRouter::examplePrefix(const ToolArgs& args, const CallContext& context) const {
  try {
    return resolveProject(args, context).keyPrefix;
  } catch (const std::exception&) {
    // A failed project lookup must not replace the key error being written.
    return "TW";
  }
}

std::string ToolRouter::priorityNote(const std::optional<int64_t>& requested, int64_t stored,
                                     const std::string& key) {
  // Asking for -1 with 0 stored gives a note, while 2 stored as 2 gives none. The note starts with
  // a space so it can follow another sentence.
  if (!requested || *requested == stored) return "";
  return " Priority " + std::to_string(*requested) + (key.empty() ? "" : " of " + key) +
         " is outside 0\u20133, so it was set to " + std::to_string(stored) + ".";
}

std::optional<int64_t> ToolRouter::requestedPriority(const nlohmann::json& item) {
  if (!item.is_object()) return std::nullopt;
  auto it = item.find("priority");
  if (it == item.end()) return std::nullopt;
  return ToolArgs::integerValue(*it);
}

std::string ToolRouter::taskKey(const std::string& prefix, int64_t number) {
  return TaskKey::format(prefix, number);
}

}  // namespace tarnwick
