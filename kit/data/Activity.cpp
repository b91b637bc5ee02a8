#include "data/Activity.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Activity Activity::fromRow(const SQLite::Statement& row) {
  return Activity{RecordFetch::optionalInteger(row, "id"),
                  RecordFetch::text(row, "project_id"),
                  RecordFetch::enumeration<ActivityEntity>(row, "entity"),
                  RecordFetch::text(row, "entity_id"),
                  RecordFetch::enumeration<ActivityAction>(row, "action"),
                  RecordFetch::text(row, "actor"),
                  RecordFetch::text(row, "summary"),
                  RecordFetch::optionalText(row, "detail"),
                  RecordFetch::text(row, "created_at")};
}

void Activity::insert(SQLite::Database& db) {
  RecordFetch::execute(
      db,
      "INSERT INTO activity (id, project_id, entity, entity_id, action, actor, summary, detail, "
      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, projectId, toText(entity), entityId, toText(action), actor, summary, detail, createdAt);
  // Read back on the same connection right after the insert, so no other
  // statement of this connection can have moved the last row id.
  id = db.getLastInsertRowid();
}

}  // namespace tarnwick
