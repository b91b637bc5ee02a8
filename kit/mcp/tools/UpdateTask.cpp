// update_task: one task changed by its key.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/TarnwickError.h"
#include "core/TaskResolver.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {

// assignee, branch and plan_id: a missing key leaves the field alone, a
// usable string sets it, and "", null or any other value clears it.
TriState<std::string> clearableText(const ToolArgs& args, const std::string& key,
                                    const std::optional<std::string>& value) {
  if (!args.contains(key)) return TriState<std::string>::absent();
  if (value && !value->empty()) return TriState<std::string>::set(*value);
  return TriState<std::string>::cleared();
}

// Gives a commit only for a non-empty object whose "hash" is a string. Any other shape yields
// nullopt, so a badly formed commit is left out of the update instead of failing the call. A
// "subject" that isn't a string is dropped the same way while the hash is still used.
std::optional<CommitInput> commitFrom(const ToolArgs& args) {
  const json* commit = args.value("commit");
  if (!commit || !commit->is_object() || commit->empty()) return std::nullopt;
  auto hash = commit->find("hash");
  if (hash == commit->end() || !hash->is_string()) return std::nullopt;
  std::optional<std::string> subject;
  if (auto s = commit->find("subject"); s != commit->end() && s->is_string()) subject = s->get<std::string>();
  return CommitInput(hash->get<std::string>(), subject);
}

}  // namespace

ToolOutcome ToolRouter::updateTask(const ToolArgs& args, const CallContext& context) const {
  const auto [task, project] = resolveTask(args, context, true).value();
  const std::string canonicalKey = taskKey(project.keyPrefix, task.number);
  // A deleted task stops here, before the remaining arguments are read and before the writer is
  // called. The message names the task by the key built from prefix and number, whatever form the
  // caller used to find it.
  if (task.deletedAt) {
    throw TarnwickError::invalidArgument(canonicalKey + " was deleted in Tarnwick. Restore it from Trash to work on it.");
  }

  const std::optional<TaskStatus> status = args.enumeration<TaskStatus>("status", "status");
  std::optional<std::string> assigneeText = args.string("assignee");
  // "me" stands for the calling agent. The swap has to happen before clearableText sees the value,
  // or the literal text "me" would be set as the assignee.
  if (assigneeText && *assigneeText == "me") assigneeText = context.agentId;

  // Designated initializers must follow the order in which TaskUpdate declares its fields. The
  // three clearableText fields need a third state because an empty optional looks the same for a
  // missing key, which leaves the field alone, and for a null, which clears it.
  const TaskUpdate update{.title = args.string("title"),
                          .description = args.string("description"),
                          .status = status,
                          .priority = args.integer("priority"),
                          .blocked = args.boolean("blocked"),
                          .assignee = clearableText(args, "assignee", assigneeText),
                          .branch = clearableText(args, "branch", args.string("branch")),
                          .tags = args.strings("tags"),
                          .checkCriteria = args.strings("check_criteria"),
                          .addCriteria = args.strings("add_criteria"),
                          .filesTouched = args.strings("files_touched"),
                          .commit = commitFrom(args),
                          .milestoneName = args.string("milestone"),
                          .planId = clearableText(args, "plan_id", args.string("plan_id")),
                          .archive = args.boolean("archive")};
  const Task updated = writer_.updateTask(task.id, update, context.agentId);

  // Read after the update committed: a failure here reports an error, but
  // the update stays.
  json full = database_->read([&](SQLite::Database& db) { return fullTaskValue(&db, updated, project); });
  // The reply is built from the task the writer returned, not from the one resolved at the top, so
  // it shows the stored values.
  return ToolOutcome{std::move(full), "Updated " + taskKey(project.keyPrefix, updated.number) + "." +
                                          priorityNote(args.integer("priority"), updated.priority)};
}

}  // namespace tarnwick
