/*
 * Stores and looks up rows of usage_scan_state by file. Saving tries an UPDATE first and falls
 * back to the plain insert when no row changed.
 */
#include "data/UsageScanState.h"

#include "data/RecordFetch.h"

namespace tarnwick {

UsageScanState UsageScanState::fromRow(const SQLite::Statement& row) {
  return UsageScanState{RecordFetch::text(row, "file"), RecordFetch::integer(row, "byte_offset"),
                        RecordFetch::text(row, "mtime")};
}

void UsageScanState::insert(SQLite::Database& db) const {
  RecordFetch::execute(db, "INSERT INTO usage_scan_state (file, byte_offset, mtime) VALUES (?, ?, ?)", file,
                       byteOffset, mtime);
}

void UsageScanState::save(SQLite::Database& db) const {
  // Values bind in the order of the question marks, so file comes last here but first in insert.
  const int changes = RecordFetch::execute(
      db, "UPDATE usage_scan_state SET byte_offset = ?, mtime = ? WHERE file = ?", byteOffset, mtime, file);
  // SQLite counts a matched row even when its values stay the same, so zero means the file has no
  // row.
  if (changes == 0) insert(db);
}

std::optional<UsageScanState> UsageScanState::fetch(SQLite::Database& db, std::string_view file) {
  return RecordFetch::fetchOne<UsageScanState>(db, "SELECT * FROM usage_scan_state WHERE file = ?", file);
}

void UsageScanState::deleteAll(SQLite::Database& db) { db.exec("DELETE FROM usage_scan_state"); }

}  // namespace tarnwick
