/*
 * Reads a note row by column name and writes it back by placeholder position, with RecordFetch
 * doing the decoding and binding.
 */
#include "data/Note.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Note Note::fromRow(const SQLite::Statement& row) {
  return Note{RecordFetch::text(row, "id"),
              RecordFetch::text(row, "project_id"),
              RecordFetch::optionalText(row, "task_id"),
              RecordFetch::text(row, "body"),
              RecordFetch::text(row, "created_at"),
              RecordFetch::text(row, "created_by")};
}

void Note::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO notes (id, project_id, task_id, body, created_at, created_by) VALUES (?, ?, ?, "
      "?, ?, ?)",
      id, projectId, taskId, body, createdAt, createdBy);
}

void Note::update(SQLite::Database& db) const {
  // Every column but the id is rewritten, so clearing taskId on a loaded note turns it into a note
  // on the project.
  const int changes = RecordFetch::execute(
      db,
      "UPDATE notes SET project_id = ?, task_id = ?, body = ?, created_at = ?, created_by = ?"
      " WHERE id = ?",
      projectId, taskId, body, createdAt, createdBy, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
