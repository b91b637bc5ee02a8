#pragma once
// The named reads of the shared database. Every function runs on the
// connection of a read or write transaction that the caller already holds,
// writes nothing and keeps no state. Statement errors pass through as
// SQLite::Exception, undecodable rows as RecordDecodingError; an empty
// result is not an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Activity.h"
#include "data/Agent.h"
#include "data/AgentSession.h"
#include "data/Enums.h"
#include "data/Milestone.h"
#include "data/Note.h"
#include "data/Plan.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/TaskCard.h"
#include "data/TaskCommit.h"
#include "data/TaskCriterion.h"
#include "data/TaskFile.h"

namespace tarnwick::Queries {

// Completions per actor since a cut-off.
struct ClosedByActor {
  std::string actor;
  std::int64_t count = 0;
  bool operator==(const ClosedByActor&) const = default;
};

// Tasks of a plan that are neither archived nor trashed.
struct PlanProgress {
  std::int64_t done = 0;
  std::int64_t total = 0;
  bool operator==(const PlanProgress&) const = default;
};

// One full-text hit.
struct SearchHit {
  std::string kind;
  std::string refId;
  std::string projectId;
  std::string title;
  std::string snippet;
  bool operator==(const SearchHit&) const = default;
};

// --- Projects ----------------------------------------------------------------

// By id; trashed projects are found too.
std::optional<Project> project(SQLite::Database& db, const std::string& id);
// By current key prefix, then by retired prefix; ASCII case ignored, the
// prefix bound as given; trashed projects left out.
std::optional<Project> projectByPrefix(SQLite::Database& db, const std::string& prefix);
// By name, ASCII case ignored; trashed projects left out; first row wins.
std::optional<Project> projectByName(SQLite::Database& db, const std::string& name);
// By exact repository folder; trashed projects left out.
std::optional<Project> projectByRepoPath(SQLite::Database& db, const std::string& repoPath);
// Any text naming a project: trimmed, then tried as id (trashed included),
// prefix, then name. Absent for blank text, without touching the database.
std::optional<Project> resolveProject(SQLite::Database& db, std::string_view token);
// Projects not archived and not trashed, by name (case ignored).
std::vector<Project> activeProjects(SQLite::Database& db);
// Trashed projects, most recently trashed first.
std::vector<Project> deletedProjects(SQLite::Database& db);

// --- Counts of one project's tasks (neither archived nor trashed) --------------

std::int64_t openTaskCount(SQLite::Database& db, const std::string& projectId);
std::int64_t openBugCount(SQLite::Database& db, const std::string& projectId);
std::int64_t inProgressCount(SQLite::Database& db, const std::string& projectId);

// --- Tasks -------------------------------------------------------------------

// By id; archived and trashed tasks are found too.
std::optional<Task> task(SQLite::Database& db, const std::string& id);
// By project and number; archived and trashed tasks are found too.
std::optional<Task> task(SQLite::Database& db, const std::string& projectId, std::int64_t number);
// Backlog to in-review tasks, by status rank, priority, sort order, creation.
std::vector<Task> openTasks(SQLite::Database& db, const std::string& projectId);
// The same tasks in the same order, as list cards.
std::vector<TaskCard> openTaskCards(SQLite::Database& db, const std::string& projectId);
// Done tasks, most recently completed first.
std::vector<Task> recentDoneTasks(SQLite::Database& db, const std::string& projectId, std::int64_t limit);
// Bugs that are not done or cancelled, by priority then creation.
std::vector<Task> openBugs(SQLite::Database& db, const std::string& projectId);
// In-progress tasks of every project, most recently updated first.
std::vector<Task> inProgressAcrossProjects(SQLite::Database& db, std::int64_t limit);
// The filtered task list. Absent filters add nothing; an empty status list
// and an empty text add nothing either. `tag` matches a whole element of the
// tag list; `tag` and `text` match literally (a "%" or "_" in them is not a
// wildcard), text ignoring ASCII case. includeArchived also brings back
// trashed tasks.
std::vector<Task> listTasks(SQLite::Database& db, const std::string& projectId,
                            const std::optional<std::vector<TaskStatus>>& statuses,
                            std::optional<TaskKind> kind, std::optional<std::int64_t> priorityMax,
                            const std::optional<std::string>& assignee, const std::optional<std::string>& tag,
                            const std::optional<std::string>& milestoneId, const std::optional<std::string>& text,
                            bool includeArchived, std::int64_t limit);
// The project's trash, most recently trashed first.
std::vector<Task> deletedTasks(SQLite::Database& db, const std::string& projectId);
// Highest sort order in a status column (archived and trashed included); 0
// when the column is empty. On the pool's writer the answer is remembered
// between write transactions (reading it means visiting every task of the
// column) for as long as no task has changed other than through keepColumnEnd.
double maxSortOrder(SQLite::Database& db, const std::string& projectId, TaskStatus status);
// Says that the caller has just put tasks at the end of a column, which now
// ends at `end`, and that every change it made on this connection since its
// last maxSortOrder call, inside the same transaction, left the sort order
// and status of all other tasks as they were; maxSortOrder then answers `end`
// for the column without reading it again. Does nothing off the writer.
void keepColumnEnd(SQLite::Database& db, const std::string& projectId, TaskStatus status, double end);

// --- Parts of a task -----------------------------------------------------------

std::vector<TaskCriterion> criteria(SQLite::Database& db, const std::string& taskId);
std::vector<TaskFile> files(SQLite::Database& db, const std::string& taskId);
// Commits without an authored time come first.
std::vector<TaskCommit> commits(SQLite::Database& db, const std::string& taskId);
// Newest first.
std::vector<Note> notes(SQLite::Database& db, const std::string& taskId, std::int64_t limit);

// --- Project notes, plans and milestones -------------------------------------

// Newest first, notes on tasks included.
std::vector<Note> recentNotes(SQLite::Database& db, const std::string& projectId, std::int64_t limit);
// Active plans, oldest first.
std::vector<Plan> activePlans(SQLite::Database& db, const std::string& projectId);
std::optional<Plan> plan(SQLite::Database& db, const std::string& id);
PlanProgress planProgress(SQLite::Database& db, const std::string& planId);
// Name compared ignoring ASCII case, bound as given (not trimmed).
std::optional<Milestone> milestoneByName(SQLite::Database& db, const std::string& projectId,
                                         const std::string& name);

// --- Agents and sessions -------------------------------------------------------

std::optional<Agent> agent(SQLite::Database& db, const std::string& id);
// Every agent, the fixed actors and hidden ones included, oldest first.
std::vector<Agent> allAgents(SQLite::Database& db);
// Every agent but the two fixed actors, hidden ones included, oldest first.
std::vector<Agent> managedAgents(SQLite::Database& db);
// Whether any activity row, task (trashed included) or usage row names the agent.
bool agentHasHistory(SQLite::Database& db, const std::string& id);
std::optional<AgentSession> session(SQLite::Database& db, const std::string& id);

// --- Activity ------------------------------------------------------------------

// Completions and bug reports by agents (not human, not git) after `sinceId`,
// across all projects, oldest first.
std::vector<Activity> agentCompletionsSince(SQLite::Database& db, std::int64_t sinceId, std::int64_t limit);
// Newest first; equal times newest id first.
std::vector<Activity> recentActivity(SQLite::Database& db, const std::string& projectId, std::int64_t limit);
// Completions per actor at or after `since` (a stored timestamp), most first,
// ties by actor id.
std::vector<ClosedByActor> closedThisWeek(SQLite::Database& db, const std::string& projectId,
                                          const std::string& since);

// --- Full-text search -----------------------------------------------------------

// Hits for free text (see SearchIndex::sanitize), current project first, then
// by FTS5 rank (bm25), ties newest first; at most `limit` (negative: no
// limit). Only the newest matches are ranked, as many as `limit` or a few
// hundred, whichever is more: a word that every task of a long history holds
// costs what that window costs. bm25 weighs each word by how many rows hold
// it; past a thousand that number is estimated from where the word's newest
// matches lie rather than counted (a word that common weighs little). Text
// that sanitizes to nothing returns no hits and runs no SQL; a word longer
// than the indexed prefixes that no word of the index starts with returns
// none after one lookup.
std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit);

}  // namespace tarnwick::Queries
