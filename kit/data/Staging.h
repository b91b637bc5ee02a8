#pragma once
// Named writes that stage a database for the demo project and for capture
// mode: they set stored times, numbers and places directly, bypassing the
// Writer's rules. None writes an activity row or posts the change signal.
// Every function runs on the connection of a write transaction that the
// caller already holds; statement errors pass through as SQLite::Exception.
// An id that names no row changes nothing.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick::Staging {

// --- Tasks ---------------------------------------------------------------------

void setTaskCreatedAt(SQLite::Database& db, const std::string& taskId, const std::string& createdAt);
void setTaskWorkTimes(SQLite::Database& db, const std::string& taskId, const std::string& startedAt,
                      const std::string& completedAt);
void setTaskStartedAt(SQLite::Database& db, const std::string& taskId, const std::string& startedAt);
// Sets the sort order of the project's tasks numbered `fromNumber` or above
// to their number minus 1000, which puts them ahead of the tasks with the
// usual positive sort orders in their columns. Returns how many changed.
int sortAheadFrom(SQLite::Database& db, const std::string& projectId, std::int64_t fromNumber);

// --- Projects --------------------------------------------------------------------

// The project's next task or bug takes `next`.
void setNextNumber(SQLite::Database& db, const std::string& projectId, std::int64_t next);
// Deletes the project with its activity and its full-text rows (the search
// table has no foreign key, so removed tasks would otherwise stay findable);
// its tasks, plans, notes and the rest go by cascade.
void removeProjectForGood(SQLite::Database& db, const std::string& projectId);

// --- Sessions --------------------------------------------------------------------

// Sets one session's last-seen time and current task (absent clears it).
void placeSession(SQLite::Database& db, const std::string& sessionId, const std::string& lastSeenAt,
                  const std::optional<std::string>& currentTaskId);
// Sets every session's last-seen time to `lastSeenAt` and clears its current
// task. Returns how many changed.
int setAllSessionsSeen(SQLite::Database& db, const std::string& lastSeenAt);

}  // namespace tarnwick::Staging
