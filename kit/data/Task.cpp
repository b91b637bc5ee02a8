/*
 * Maps a whole `tasks` row to a Task and back. Reading goes by column name, while both writes bind
 * to numbered-by-position placeholders, so their SQL text and argument lists have to be changed
 * together. Enumerations are written as text, and the tag list travels as JSON text in a single
 * column through encodeTags and decodeTags.
 */
#include "data/Task.h"

#include <nlohmann/json.hpp>

#include "data/RecordFetch.h"

namespace tarnwick {

// The braces fill Task by position, so the calls must follow the order in which the fields are
// declared. Swapping two neighbours of the same type, such as plan_id and milestone_id, would
// still compile and put each value in the wrong field. Braced values are evaluated left to right,
// so with several bad columns the first one listed decides the error.
Task Task::fromRow(const SQLite::Statement& row) {
  return Task{RecordFetch::text(row, "id"),
              RecordFetch::text(row, "project_id"),
              RecordFetch::integer(row, "number"),
              RecordFetch::enumeration<TaskKind>(row, "kind"),
              RecordFetch::enumeration<TaskType>(row, "type"),
              RecordFetch::text(row, "title"),
              RecordFetch::text(row, "description"),
              RecordFetch::enumeration<TaskStatus>(row, "status"),
              RecordFetch::flag(row, "blocked"),
              RecordFetch::integer(row, "priority"),
              RecordFetch::real(row, "sort_order"),
              RecordFetch::optionalText(row, "plan_id"),
              RecordFetch::optionalText(row, "milestone_id"),
              RecordFetch::optionalText(row, "assignee"),
              RecordFetch::optionalText(row, "branch"),
              RecordFetch::optionalEnumeration<BugSeverity>(row, "severity"),
              RecordFetch::optionalText(row, "repro_steps"),
              RecordFetch::optionalText(row, "expected"),
              RecordFetch::optionalText(row, "actual"),
              RecordFetch::optionalText(row, "environment"),
              decodeTags(RecordFetch::text(row, "tags")),
              RecordFetch::optionalText(row, "started_at"),
              RecordFetch::optionalText(row, "completed_at"),
              RecordFetch::flag(row, "archived"),
              RecordFetch::optionalText(row, "deleted_at"),
              RecordFetch::text(row, "created_at"),
              RecordFetch::text(row, "created_by"),
              RecordFetch::text(row, "updated_at"),
              RecordFetch::text(row, "updated_by")};
}

void Task::insert(SQLite::Database& db) const {
  // The 29 columns, placeholders and arguments pair up purely by position. A new column needs an
  // entry in all three, and in update and fromRow as well.
  RecordFetch::execute(
      db,
      "INSERT INTO tasks (id, project_id, number, kind, type, title, description, status, blocked, "
      "priority, sort_order, plan_id, milestone_id, assignee, branch, severity, repro_steps, "
      "expected, actual, environment, tags, started_at, completed_at, archived, deleted_at, "
      "created_at, created_by, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      id, projectId, number, toText(kind), toText(type), title, description, toText(status), blocked,
      priority, sortOrder, planId, milestoneId, assignee, branch, RecordFetch::optionalEnumText(severity),
      reproSteps, expected, actual, environment, encodeTags(tags), startedAt, completedAt, archived,
      deletedAt, createdAt, createdBy, updatedAt, updatedBy);
}

// The SET list covers every column but id, the creation columns included. A Task read earlier
// therefore also writes back its old values over whatever changed in the row since.
void Task::update(SQLite::Database& db) const {
  // Here id is bound last because its placeholder stands in the WHERE clause, whereas insert binds
  // it first.
  const int changes = RecordFetch::execute(
      db,
      "UPDATE tasks SET project_id = ?, number = ?, kind = ?, type = ?, title = ?, "
      "description = ?, status = ?, blocked = ?, priority = ?, sort_order = ?, plan_id = ?, "
      "milestone_id = ?, assignee = ?, branch = ?, severity = ?, repro_steps = ?, expected = ?, "
      "actual = ?, environment = ?, tags = ?, started_at = ?, completed_at = ?, archived = ?, "
      "deleted_at = ?, created_at = ?, created_by = ?, updated_at = ?, updated_by = ? WHERE id = ?",
      projectId, number, toText(kind), toText(type), title, description, toText(status), blocked, priority,
      sortOrder, planId, milestoneId, assignee, branch, RecordFetch::optionalEnumText(severity), reproSteps,
      expected, actual, environment, encodeTags(tags), startedAt, completedAt, archived, deletedAt, createdAt,
      createdBy, updatedAt, updatedBy, id);
  // SQLite counts a matched row as changed even when the new values equal the old ones, so zero
  // means that no row has this id, not that nothing differed.
  RecordFetch::requireUpdated(changes, databaseTableName);
}

std::string Task::encodeTags(const std::vector<std::string>& tags) {
  // Written by hand rather than through a JSON array so the stored text stays
  // byte-for-byte what readers and the tag filter expect: no spaces, and the
  // solidus escaped. A "/" in a dumped JSON string can only be a literal
  // slash, so escaping it afterwards is safe.
  std::string out = "[";
  for (size_t i = 0; i < tags.size(); ++i) {
    // The comma goes before each element except the first, so an empty list yields "[]" and there
    // is no trailing comma. Order and duplicates are kept: {"ui", "ui"} becomes ["ui","ui"].
    if (i > 0) out += ',';
    out += encodeTagElement(tags[i]);
  }
  out += ']';
  return out;
}

std::string Task::encodeTagElement(const std::string& tag) {
  const std::string dumped =
      nlohmann::json(tag).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size() + 2);
  for (char c : dumped) {
    // JSON reads "\/" as a plain "/", so decodeTags needs no matching step to undo this.
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

std::vector<std::string> Task::decodeTags(std::string_view stored) {
  // With exceptions turned off, malformed text gives a discarded value instead of a parse error.
  // That value is not an array, so the next check covers broken JSON and well-formed JSON of
  // another kind alike.
  const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
  if (!parsed.is_array()) throw RecordDecodingError("column tags does not hold a JSON array");
  std::vector<std::string> tags;
  tags.reserve(parsed.size());
  for (const auto& element : parsed) {
    // One bad element rejects the whole list: ["a",1] throws instead of returning just "a".
    // Checking first also keeps the library's own type error from escaping out of get.
    if (!element.is_string()) throw RecordDecodingError("column tags holds a value that is not text");
    tags.push_back(element.get<std::string>());
  }
  return tags;
}

}  // namespace tarnwick
