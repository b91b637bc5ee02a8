#pragma once
// Steps shared by the Writer's task operations (creating, updating, claiming,
// linking commits). Each runs on the connection of the caller's open write
// transaction and leaves committing to the caller.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick::TaskWrites {

// The id of the project's milestone called `name` (ASCII case ignored), or of
// a new milestone with that name as spelled here, created at `now`.
std::string milestoneId(SQLite::Database& db, const std::string& projectId, const std::string& name,
                        const std::string& now);

// Fails the call when `planId` names a plan of another project, with the same
// foreign-key error that a plan id naming no plan gets from the database: a
// task must never be linked to a plan it does not share a project with. A plan
// id naming no plan is left for the database's own foreign key to refuse.
void requirePlanNotForeign(SQLite::Database& db, const std::string& planId,
                           const std::string& projectId);

// Records a repository path on the task once; returns whether a row was added.
bool recordFile(SQLite::Database& db, const std::string& taskId, const std::string& path,
                const std::string& actor, const std::string& now);

// Links a commit to the task once (a pair of task and hash already present,
// whatever its source, adds nothing); returns whether a row was added.
// `source` is "agent" or "git_scan".
bool linkCommit(SQLite::Database& db, const std::string& taskId, const std::string& hash,
                const std::optional<std::string>& subject, const std::optional<std::string>& authoredAt,
                std::string_view source);

// The hash as summaries show it: its first 7 characters.
std::string shortHash(const std::string& hash);

// The detail of a status change: {"from":"<old>","to":"<new>"}, stored values,
// no spaces.
std::string statusDetail(TaskStatus from, TaskStatus to);

}  // namespace tarnwick::TaskWrites
