#pragma once
// Small named look-ups outside the board: a task by its key, a project's task
// numbers, agent ids and creation times. Same rules as data/Queries.h: each
// runs on the connection of a read or write transaction the caller holds,
// writes nothing, keeps no state; statement errors pass through as
// SQLite::Exception; an empty result is not an error.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Task.h"

namespace tarnwick::Queries {

// A task's id and number.
struct TaskNumber {
  std::string id;
  std::int64_t number = 0;
  bool operator==(const TaskNumber&) const = default;
};

// A task found by its number alone.
struct NumberedTask {
  std::string id;
  std::int64_t number = 0;
  std::string title;
  std::string kind;  // the stored text: "task" or "bug"
  std::string projectId;
  bool operator==(const NumberedTask&) const = default;
};

// --- Tasks -------------------------------------------------------------------

// The tasks numbered `number` in any project, archived ones included and
// trashed ones left out; those of `currentProjectId` first, the rest in no
// fixed order; at most `limit`.
std::vector<NumberedTask> tasksNumbered(SQLite::Database& db, std::int64_t number,
                                        const std::optional<std::string>& currentProjectId, std::int64_t limit);

// The id of the task `number` of the project whose current key prefix is
// exactly `prefix` (case counts; retired prefixes are not tried); archived and
// trashed tasks are found too.
std::optional<std::string> taskIdByKey(SQLite::Database& db, const std::string& prefix, std::int64_t number);
// The task an agent's claim takes next: a todo task of the project that is
// neither blocked, archived nor trashed, unassigned or already the agent's;
// the most urgent first (priority, sort order, creation). The first row of
// the board-order index is the answer.
std::optional<Task> nextCandidate(SQLite::Database& db, const std::string& projectId, const std::string& agentId);
// Every task of the project (archived and trashed included), by number.
std::vector<TaskNumber> taskNumbers(SQLite::Database& db, const std::string& projectId);
// The ids of the project's done tasks (archived and trashed included) in the
// order their rows were inserted.
std::vector<std::string> doneTaskIdsInInsertOrder(SQLite::Database& db, const std::string& projectId);

// One past the task's highest criterion position; 0 when it has none.
std::int64_t nextCriterionPosition(SQLite::Database& db, const std::string& taskId);

// --- Key prefixes -------------------------------------------------------------------

// The project's retired key prefixes as stored, in no fixed order.
std::vector<std::string> retiredPrefixes(SQLite::Database& db, const std::string& projectId);
// Every project's current prefix (archived and trashed projects included),
// then every retired prefix, as stored; the same prefix may come twice.
std::vector<std::string> allKeyPrefixes(SQLite::Database& db);

// --- Agents ----------------------------------------------------------------------

// The ids of allAgents (data/Queries.h), in the same order; no row is decoded
// beyond its id.
std::vector<std::string> agentIds(SQLite::Database& db);
// Every agent's creation time text, in storage order.
std::vector<std::string> agentCreationTimes(SQLite::Database& db);
// How many agents were created at exactly `createdAt` (text compared).
std::int64_t agentsCreatedAt(SQLite::Database& db, const std::string& createdAt);

// --- The file itself ----------------------------------------------------------

// SQLite's data version on this connection: it moves when another connection
// commits. -1 when it cannot be read.
std::int64_t dataVersion(SQLite::Database& db);
// The integrity check's verdict: "ok", or the first problem found.
std::string integrityCheck(SQLite::Database& db);
// The journal mode ("wal", "delete", ...).
std::string journalMode(SQLite::Database& db);

}  // namespace tarnwick::Queries
