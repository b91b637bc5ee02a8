#pragma once
// Loads one plan or one milestone in detail, every read and the assembly in
// one read transaction. Never writes; stateless and safe from any thread.

#include <optional>
#include <string>

#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "loading/ActorRef.h"
#include "loading/PlanDetailVM.h"

namespace tarnwick::PlanDetailLoader {

// The plan's detail, whatever its status; its project may be in the trash.
// Lists the plan's tasks that are not archived (trashed ones included) by
// status text, priority and sort order. Absent when the plan or its project
// does not exist. Throws the database's error, except for the usage reads,
// whose failure only leaves usage out.
std::optional<PlanDetailVM> loadPlan(TarnwickDatabase& database, const std::string& planID, const ActorRef& you,
                                     Timestamp::Date now);

// The same for a milestone: its name as title, an empty body, status active.
std::optional<PlanDetailVM> loadMilestone(TarnwickDatabase& database, const std::string& milestoneID,
                                          const ActorRef& you, Timestamp::Date now);

}  // namespace tarnwick::PlanDetailLoader
