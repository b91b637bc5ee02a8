/*
 * Converts between a plan row and the struct, with the status stored as text: enumeration()
 * decodes it on reading and toText() encodes it on writing.
 */
#include "data/Plan.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Plan Plan::fromRow(const SQLite::Statement& row) {
  // The values fill the fields by position, so this order must match the struct's declaration; two
  // swapped text columns would still compile.
  return Plan{RecordFetch::text(row, "id"),
              RecordFetch::text(row, "project_id"),
              RecordFetch::text(row, "title"),
              RecordFetch::text(row, "body"),
              RecordFetch::enumeration<PlanStatus>(row, "status"),
              RecordFetch::text(row, "created_at"),
              RecordFetch::text(row, "created_by"),
              RecordFetch::text(row, "updated_at"),
              RecordFetch::text(row, "updated_by")};
}

void Plan::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO plans (id, project_id, title, body, status, created_at, created_by, updated_at, "
      "updated_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, projectId, title, body, toText(status), createdAt, createdBy, updatedAt, updatedBy);
}

void Plan::update(SQLite::Database& db) const {
  // created_at and created_by are written too, so update a plan loaded from its row, not one
  // filled in only partly.
  const int changes = RecordFetch::execute(
      db,
      "UPDATE plans SET project_id = ?, title = ?, body = ?, status = ?, created_at = ?, "
      "created_by = ?, updated_at = ?, updated_by = ? WHERE id = ?",
      projectId, title, body, toText(status), createdAt, createdBy, updatedAt, updatedBy, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
