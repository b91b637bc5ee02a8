/*
 * Maps a project row to the struct by column name and back by placeholder position, storing the
 * status as text and absent optionals as NULL.
 */
#include "data/Project.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Project Project::fromRow(const SQLite::Statement& row) {
  // Aggregate initialization goes by position, so a new field needs its place here, in the struct
  // and in both SQL statements below.
  return Project{RecordFetch::text(row, "id"),
                 RecordFetch::text(row, "name"),
                 RecordFetch::text(row, "key_prefix"),
                 RecordFetch::integer(row, "next_number"),
                 RecordFetch::optionalText(row, "repo_path"),
                 RecordFetch::enumeration<ProjectStatus>(row, "status"),
                 RecordFetch::optionalText(row, "deleted_at"),
                 RecordFetch::text(row, "created_at"),
                 RecordFetch::text(row, "created_by"),
                 RecordFetch::text(row, "updated_at"),
                 RecordFetch::text(row, "updated_by")};
}

void Project::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO projects (id, name, key_prefix, next_number, repo_path, status, deleted_at, "
      "created_at, created_by, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, name, keyPrefix, nextNumber, repoPath, toText(status), deletedAt, createdAt, createdBy, updatedAt,
      updatedBy);
}

void Project::update(SQLite::Database& db) const {
  // nextNumber is written with the rest, so saving a copy loaded earlier puts back the number it
  // held then. Load and update within one write transaction to keep a counter that moved in
  // between.
  const int changes = RecordFetch::execute(
      db,
      "UPDATE projects SET name = ?, key_prefix = ?, next_number = ?, repo_path = ?, status = ?, "
      "deleted_at = ?, created_at = ?, created_by = ?, updated_at = ?, updated_by = ? WHERE id = ?",
      name, keyPrefix, nextNumber, repoPath, toText(status), deletedAt, createdAt, createdBy, updatedAt,
      updatedBy, id);
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
