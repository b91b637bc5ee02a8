#pragma once
// Loads one task's detail: every read in one read transaction, then the
// mapping after it has ended. Never writes; stateless and safe from any
// thread.

#include <optional>
#include <string>

#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "loading/ActorRef.h"
#include "loading/TaskDetailVM.h"

namespace tarnwick::DetailLoader {

// Notes read per detail (the history takes the task's 20 newest rows).
inline constexpr int noteLimit = 50;

// The detail of the task with this id (archived and trashed tasks too);
// absent when the task or its project does not exist. Relative times and
// agent activity are judged against `now`. Throws the database's error when a
// read fails, except the usage read, whose failure leaves usage out.
std::optional<TaskDetailVM> load(TarnwickDatabase& database, const std::string& taskID, const ActorRef& you,
                                 Timestamp::Date now);

}  // namespace tarnwick::DetailLoader
