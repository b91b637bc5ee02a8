/*
 * Maps the key/value table to and from Setting through RecordFetch, each call being one statement
 * with its values bound.
 */
#include "data/Setting.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Setting Setting::fromRow(const SQLite::Statement& row) {
  return Setting{RecordFetch::text(row, "key"), RecordFetch::text(row, "value")};
}

void Setting::upsert(SQLite::Database& db) const {
  // The conflict clause relies on key being unique: writing ("a", "2") over ("a", "1") leaves one
  // row holding "2".
  RecordFetch::execute(db,
                       "INSERT INTO settings (key, value) VALUES (?, "
                       "?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       key, value);
}

std::optional<Setting> Setting::fetch(SQLite::Database& db, std::string_view key) {
  return RecordFetch::fetchOne<Setting>(db, "SELECT * FROM settings WHERE key = ?", key);
}

void Setting::remove(SQLite::Database& db, std::string_view key) {
  RecordFetch::execute(db, "DELETE FROM settings WHERE key = ?", key);
}

}  // namespace tarnwick
