/*
 * Reads and inserts alias records through RecordFetch, naming the columns so that neither
 * direction depends on their order in the table.
 */
#include "data/KeyAlias.h"

#include "data/RecordFetch.h"

namespace tarnwick {

KeyAlias KeyAlias::fromRow(const SQLite::Statement& row) {
  return KeyAlias{RecordFetch::text(row, "project_id"), RecordFetch::text(row, "old_prefix")};
}

void KeyAlias::insert(SQLite::Database& db) const {
  RecordFetch::execute(db, "INSERT INTO key_aliases (project_id, old_prefix) VALUES (?, ?)", projectId,
                       oldPrefix);
}

}  // namespace tarnwick
