#pragma once
// The one inserter of activity rows.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick::ActivityLog {

// Inserts one activity row on `db`, which must be the connection of the
// caller's open write transaction, and returns the id it received. Checks
// nothing and stores every text unchanged (empty ones included); posts no
// change signal. Errors of the insert pass to the caller, whose transaction
// then rolls back.
std::int64_t record(SQLite::Database& db, const std::string& projectId, ActivityEntity entity,
                    const std::string& entityId, ActivityAction action, const std::string& actor,
                    const std::string& summary, const std::optional<std::string>& detail,
                    const std::string& at);

}  // namespace tarnwick::ActivityLog
