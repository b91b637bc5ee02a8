/*
 * Maps a milestone row to the struct by column name and back by placeholder position, so each
 * argument list must keep its SQL's column order.
 */
#include "data/Milestone.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Milestone Milestone::fromRow(const SQLite::Statement& row) {
  return Milestone{RecordFetch::text(row, "id"), RecordFetch::text(row, "project_id"),
                   RecordFetch::text(row, "name"), RecordFetch::optionalText(row, "target_date"),
                   RecordFetch::text(row, "created_at")};
}

void Milestone::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO milestones (id, project_id, name, target_date, created_at) VALUES (?, ?, ?, ?, "
      "?)",
      id, projectId, name, targetDate, createdAt);
}

void Milestone::update(SQLite::Database& db) const {
  // The id is bound last because its placeholder is in the WHERE clause; it selects the row and is
  // not itself rewritten.
  const int changes = RecordFetch::execute(
      db, "UPDATE milestones SET project_id = ?, name = ?, target_date = ?, created_at = ? WHERE id = ?",
      projectId, name, targetDate, createdAt, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
