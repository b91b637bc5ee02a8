/*
 * Reads and writes attachment rows through RecordFetch; the image files themselves are not touched
 * here.
 */
#include "data/Attachment.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Attachment Attachment::fromRow(const SQLite::Statement& row) {
  return Attachment{RecordFetch::text(row, "id"), RecordFetch::text(row, "task_id"),
                    RecordFetch::text(row, "file_name"), RecordFetch::text(row, "created_at")};
}

void Attachment::insert(SQLite::Database& db) const {
  RecordFetch::execute(db, "INSERT INTO attachments (id, task_id, file_name, created_at) VALUES (?, ?, ?, ?)",
                       id, taskId, fileName, createdAt);
}

void Attachment::update(SQLite::Database& db) const {
  // A changed taskId or fileName alters only the row. The image's path is made of both, so the
  // caller has to move the file to match.
  const int changes = RecordFetch::execute(
      db, "UPDATE attachments SET task_id = ?, file_name = ?, created_at = ? WHERE id = ?", taskId, fileName,
      createdAt, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
