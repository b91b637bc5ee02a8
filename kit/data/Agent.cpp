/*
 * Maps an Agent to and from its table row through RecordFetch: reading goes by column name,
 * writing binds the fields by position.
 */
#include "data/Agent.h"

#include "data/RecordFetch.h"

namespace tarnwick {

Agent Agent::fromRow(const SQLite::Statement& row) {
  // The values must follow the field order in Agent.h. Neighbouring fields are strings, so a
  // swapped pair would still compile.
  return Agent{RecordFetch::text(row, "id"),
               RecordFetch::text(row, "display_name"),
               RecordFetch::text(row, "initials"),
               RecordFetch::text(row, "hue"),
               RecordFetch::optionalText(row, "client_name_pattern"),
               RecordFetch::text(row, "created_at"),
               RecordFetch::flag(row, "hidden")};
}

void Agent::insert(SQLite::Database& db) const {
  RecordFetch::execute(
      db,
      "INSERT INTO agents (id, display_name, initials, hue, client_name_pattern, created_at, "
      "hidden) VALUES (?, ?, ?, ?, ?, ?, ?)",
      id, displayName, initials, hue, clientNamePattern, createdAt, hidden);
}

void Agent::update(SQLite::Database& db) const {
  const int changes = RecordFetch::execute(
      db,
      "UPDATE agents SET display_name = ?, initials = ?, hue = ?, client_name_pattern = ?, "
      "created_at = ?, hidden = ? WHERE id = ?",
      displayName, initials, hue, clientNamePattern, createdAt, hidden, id);
  // An UPDATE that matches no row is no error to SQLite; only the change count shows it.
  RecordFetch::requireUpdated(changes, databaseTableName);
}

}  // namespace tarnwick
