// get_context: the project's whole working context, loaded by agents at the
// start of a session.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/GraphemeText.h"
#include "data/Queries.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {

// Assembles the working context for one project as a JSON payload plus a one-line summary.
// getContext resolves the project, touches the session if the call has one, then runs its queries
// inside one database read, whose lambda returns the payload and fills three counters by reference
// for the summary. The helpers above it shape the rows; tasks in the lanes, the bug list and the
// current task go through compactTask, so they share one form.
constexpr size_t planSummaryLength = 400;
constexpr int64_t doneListLength = 10;
constexpr int64_t noteListLength = 10;

json projectValue(const Project& project) {
  return json{{"key", project.keyPrefix},
              {"name", project.name},
              {"repo_path", project.repoPath ? json(*project.repoPath) : json(nullptr)}};
}

// One prefix serves the whole list, so the tasks passed in must belong to the project that owns
// that prefix.
json compactList(const std::vector<Task>& tasks, const std::string& prefix) {
  json list = json::array();
  for (const auto& task : tasks) list.push_back(ToolRouter::compactTask(task, prefix));
  return list;
}

// The session's current task, keyed with its own project's prefix: a task
// claimed in another project during this connection must not be shown under
// this project's key.
json currentTaskValue(SQLite::Database& db, const std::optional<std::string>& sessionId, const Project& project) {
  // Each missing link gives null instead of an error: no session, no current task, a task that
  // isn't found, or an owning project that isn't found.
  if (!sessionId) return nullptr;
  auto session = Queries::session(db, *sessionId);
  if (!session || !session->currentTaskId) return nullptr;
  auto task = Queries::task(db, *session->currentTaskId);
  if (!task) return nullptr;
  std::string prefix = project.keyPrefix;
  if (task->projectId != project.id) {
    auto owner = Queries::project(db, task->projectId);
    if (!owner) return nullptr;
    prefix = owner->keyPrefix;
  }
  return ToolRouter::compactTask(*task, prefix);
}

}  // namespace

ToolOutcome ToolRouter::getContext(const ToolArgs& args, const CallContext& context) const {
  const Project project = resolveProject(args, context);
  // Done before the read begins, so if this throws, the call ends without a payload.
  if (context.sessionId) writer_.touchSession(*context.sessionId, project.id);

  // The payload and the summary's counts come from one snapshot.
  std::int64_t openCount = 0;
  std::int64_t inProgress = 0;
  std::int64_t openBugs = 0;
  json payload = database_->read([&](SQLite::Database& db) {
    json plans = json::array();
    for (const auto& plan : Queries::activePlans(db, project.id)) {
      auto progress = Queries::planProgress(db, plan.id);
      plans.push_back(json{{"id", plan.id},
                           {"title", plan.title},
                           {"summary", GraphemeText::prefix(plan.body, planSummaryLength)},
                           {"tasks_done", progress.done},
                           {"tasks_total", progress.total}});
    }

    // The lanes exist before any card is placed, so an empty lane is sent as an empty array rather
    // than left out.
    json tasks{{"backlog", json::array()}, {"todo", json::array()}, {"in_progress", json::array()},
               {"in_review", json::array()}};
    for (const auto& card : Queries::openTaskCards(db, project.id)) {
      std::string status(toText(card.status));
      // Without the contains check, operator[] would add a new lane for a status not listed above;
      // such a card is left out instead.
      if (tasks.contains(status)) tasks[status].push_back(compactTask(card, project.keyPrefix));
    }
    // Set only after the loop, so the loop never finds a "done" lane to fill and this list comes
    // from recentDoneTasks alone.
    tasks["done"] = compactList(Queries::recentDoneTasks(db, project.id, doneListLength), project.keyPrefix);

    json notes = json::array();
    for (const auto& note : Queries::recentNotes(db, project.id, noteListLength)) {
      notes.push_back(json{{"body", note.body}, {"by", note.createdBy}, {"at", note.createdAt}});
    }

    // Written through the reference capture, because the lambda's return value carries only the
    // payload.
    openCount = Queries::openTaskCount(db, project.id);
    inProgress = Queries::inProgressCount(db, project.id);
    openBugs = Queries::openBugCount(db, project.id);
    return json{{"project", projectValue(project)},
                {"plans", std::move(plans)},
                {"tasks", std::move(tasks)},
                {"open_bugs", compactList(Queries::openBugs(db, project.id), project.keyPrefix)},
                {"notes", std::move(notes)},
                {"your_current_task", currentTaskValue(db, context.sessionId, project)}};
  });

  std::string summary = "Loaded " + project.name + " (" + project.keyPrefix + "): " + std::to_string(openCount) +
                        " open, " + std::to_string(inProgress) + " in progress, " + std::to_string(openBugs) +
                        " open bug" + pluralS(openBugs) + ".";
  return ToolOutcome{std::move(payload), std::move(summary)};
}

}  // namespace tarnwick
