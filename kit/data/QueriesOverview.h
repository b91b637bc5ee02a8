#pragma once
// The named reads behind the overview: the listed tasks, every usage row and
// the milestones' names, of one project or of every project at once. Same
// rules as data/Queries.h: each runs on the connection of a read transaction
// the caller holds, writes nothing, keeps no state; statement errors pass
// through as SQLite::Exception, undecodable rows as RecordDecodingError; an
// empty result is not an error. The project id is always bound, so an id
// holding a quote matches exactly and can never change what a statement does.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/QueriesBoard.h"
#include "data/Task.h"
#include "data/TokenUsage.h"

namespace tarnwick::Queries {

// The tasks neither archived nor trashed of the project (of every project
// when absent), in storage order.
std::vector<Task> listedTasks(SQLite::Database& db, const std::optional<std::string>& projectId);
// Hands `each` every usage row of the project (of every project when absent),
// decoded as a record, in storage order, one at a time: a long-lived project
// has hundreds of thousands, never held as records all at once.
void forEachUsage(SQLite::Database& db, const std::optional<std::string>& projectId,
                  const std::function<void(const TokenUsage&)>& each);
// The ids and names of the project's milestones (of every project's when
// absent), in storage order; a NULL id or name fails the read.
std::vector<MilestoneName> milestoneNamesOf(SQLite::Database& db, const std::optional<std::string>& projectId);

}  // namespace tarnwick::Queries
