// Writer: settings.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/Setting.h"

namespace tarnwick {

// A key without a row gives nullopt, which keeps it apart from a stored empty value.
std::optional<std::string> Writer::setting(const std::string& key) const {
  return database_->read([&](SQLite::Database& db) -> std::optional<std::string> {
    if (auto row = Setting::fetch(db, key)) return row->value;
    return std::nullopt;
  });
}

// Inserts or overwrites the row; postChange is not called here.
void Writer::setSetting(const std::string& key, const std::string& value) const {
  transact([&](SQLite::Database& db) { Setting{key, value}.upsert(db); });
}

}  // namespace tarnwick
