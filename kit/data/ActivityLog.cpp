/*
 * Builds an Activity without an id and lets its insert store the row.
 */
#include "data/ActivityLog.h"

#include "data/Activity.h"

namespace tarnwick::ActivityLog {

std::int64_t record(SQLite::Database& db, const std::string& projectId, ActivityEntity entity,
                    const std::string& entityId, ActivityAction action, const std::string& actor,
                    const std::string& summary, const std::optional<std::string>& detail,
                    const std::string& at) {
  Activity entry{std::nullopt, projectId, entity, entityId, action, actor, summary, detail, at};
  entry.insert(db);
  // insert has filled the id by now; had it thrown, this line would not run.
  return *entry.id;
}

}  // namespace tarnwick::ActivityLog
