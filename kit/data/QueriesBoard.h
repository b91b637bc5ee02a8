#pragma once
// The named reads behind the board, task and plan screens: group members and
// milestone names, open counts across projects, the sessions that count, file
// counts and a task's own history. Same rules as data/Queries.h: each runs on
// the connection of a read or write transaction the caller holds, writes
// nothing, keeps no state; statement errors pass through as SQLite::Exception,
// undecodable rows as RecordDecodingError; an empty result is not an error.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Activity.h"
#include "data/AgentSession.h"
#include "data/Milestone.h"
#include "data/Project.h"
#include "data/Task.h"

namespace tarnwick::Queries {

// One task of a plan or milestone, as the board's progress and usage read it.
struct GroupMember {
  std::string groupId;  // the plan's or milestone's id
  std::optional<std::string> taskId;  // absent only for a row stored without one
  bool counted = false;  // neither archived nor trashed
  bool done = false;  // status done (counted or not)
  bool operator==(const GroupMember&) const = default;
};

// A milestone's id and name.
struct MilestoneName {
  std::string id;
  std::string name;
  bool operator==(const MilestoneName&) const = default;
};

// A project's id and its current key prefix.
struct ProjectPrefix {
  std::string id;
  std::string keyPrefix;
  bool operator==(const ProjectPrefix&) const = default;
};

// --- Projects ----------------------------------------------------------------

// The first of activeProjects, reading no further; absent when there is none.
std::optional<Project> firstActiveProject(SQLite::Database& db);
// The ids and prefixes of activeProjects, in the same order.
std::vector<ProjectPrefix> activeProjectPrefixes(SQLite::Database& db);
// openTaskCount of every project at once (trashed and archived projects
// included), by project id; a project without open tasks is absent.
std::unordered_map<std::string, std::int64_t> openTaskCountsByProject(SQLite::Database& db);

// --- Tasks -------------------------------------------------------------------

// Tasks neither archived nor trashed whose status is none of the six this
// build knows, by priority, sort order, creation; at most `limit`. Decoding
// such a row fails (RecordDecodingError): the read exists so that a newer
// database fails the board the way the full list would, instead of silently
// dropping cards.
std::vector<Task> tasksOfUnknownStatus(SQLite::Database& db, const std::string& projectId, std::int64_t limit);
// A plan's tasks that are not archived (trashed ones included), by status
// text (alphabetical, not board order), priority, sort order.
std::vector<Task> planTasks(SQLite::Database& db, const std::string& planId);
// A milestone's tasks in the same selection and order as planTasks.
std::vector<Task> milestoneTasks(SQLite::Database& db, const std::string& milestoneId);
// How many files each of `taskIds` records; tasks without files (and unknown
// ids) are absent. One indexed look-up per id.
std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::vector<std::string>& taskIds);

// --- Plans and milestones ------------------------------------------------------

// The tasks (archived and trashed included) of the project's plans, in no
// fixed order. A task of another project that sits in one of these plans is
// a member too.
std::vector<GroupMember> planMembers(SQLite::Database& db, const std::string& projectId);
// The same for the project's milestones.
std::vector<GroupMember> milestoneMembers(SQLite::Database& db, const std::string& projectId);
std::optional<Milestone> milestone(SQLite::Database& db, const std::string& id);
// The project's milestones in storage order (no sort: callers order them).
std::vector<MilestoneName> milestoneNames(SQLite::Database& db, const std::string& projectId);

// --- Sessions and activity ------------------------------------------------------

// Every session last seen at or after `since` (stored text compared), and
// each agent's latest session (one row at its greatest last-seen text), most
// recently seen first.
std::vector<AgentSession> recentAndLatestSessions(SQLite::Database& db, const std::string& since);
// The task's own activity rows, newest first, equal times newest id first.
std::vector<Activity> taskHistory(SQLite::Database& db, const std::string& taskId, std::int64_t limit);
// The largest activity id, 0 when there is no activity.
std::int64_t newestActivityId(SQLite::Database& db);

}  // namespace tarnwick::Queries
