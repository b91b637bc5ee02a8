// The two shapes in which agents see a task, and the task objects they send.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/TarnwickError.h"
#include "data/Queries.h"
#include "mcp/JSONOutput.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

namespace {

// Converts tasks to JSON for agents and parses the task objects agents send. compactTask gives the
// short form used in lists, and fullTaskValue the long one, which queries criteria, files and
// notes when it is given a database. In the other direction, parseTaskInput checks one object and
// builds a TaskInput without writing anything.
json optionalText(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

std::string text(auto value) { return std::string(toText(value)); }

// Lenient by design of its checks: a value that isn't an array gives an empty list, and elements
// that aren't strings are dropped, so ["a", 3, "b"] becomes a and b.
std::vector<std::string> stringElements(const json& value) {
  std::vector<std::string> out;
  if (!value.is_array()) return out;
  for (const auto& element : value) {
    if (element.is_string()) out.push_back(element.get<std::string>());
  }
  return out;
}

}  // namespace

// Goes through TaskCard so that both overloads produce the same members.
json ToolRouter::compactTask(const Task& task, const std::string& prefix) {
  return compactTask(TaskCard::of(task), prefix);
}

json ToolRouter::compactTask(const TaskCard& card, const std::string& prefix) {
  // Filled member by member: the initializer-list form copies every value
  // once more, which shows on lists of a thousand tasks.
  json object(json::value_t::object);
  // get_ref throws if the value isn't an object, which is why it is constructed with that type
  // above.
  auto& members = object.get_ref<json::object_t&>();
  members.emplace("key", taskKey(prefix, card.number));
  members.emplace("title", card.title);
  members.emplace("status", text(card.status));
  members.emplace("kind", text(card.kind));
  members.emplace("priority", card.priority);
  members.emplace("blocked", card.blocked);
  members.emplace("assignee", optionalText(card.assignee));
  // Tasks without a severity lack this member altogether, whereas a missing assignee is sent as
  // null.
  if (card.severity) members.emplace("severity", text(*card.severity));
  return object;
}

json ToolRouter::fullTaskValue(SQLite::Database* db, const Task& task, const Project& project) {
  json object{{"key", taskKey(project.keyPrefix, task.number)},
              {"title", task.title},
              {"description", task.description},
              {"status", text(task.status)},
              {"kind", text(task.kind)},
              {"type", text(task.type)},
              {"priority", task.priority},
              {"blocked", task.blocked},
              {"assignee", optionalText(task.assignee)},
              {"branch", optionalText(task.branch)},
              {"tags", JSONOutput::stringArray(task.tags)},
              {"started_at", optionalText(task.startedAt)},
              {"completed_at", optionalText(task.completedAt)}};
  if (task.severity) object["severity"] = text(*task.severity);
  // With a null db the criteria, files and notes members are absent, not empty arrays, so a reader
  // can't mistake them for "none".
  if (!db) return object;

  json criteria = json::array();
  for (const auto& criterion : Queries::criteria(*db, task.id)) {
    criteria.push_back(
        json{{"text", criterion.text}, {"done", criterion.done}, {"done_by", optionalText(criterion.doneBy)}});
  }
  json files = json::array();
  for (const auto& file : Queries::files(*db, task.id)) files.push_back(file.path);
  json notes = json::array();
  // At most 10 notes are asked for, which bounds the payload of a long-discussed task.
  for (const auto& note : Queries::notes(*db, task.id, 10)) {
    notes.push_back(json{{"body", note.body}, {"by", note.createdBy}, {"at", note.createdAt}});
  }
  object["criteria"] = std::move(criteria);
  object["files"] = std::move(files);
  object["notes"] = std::move(notes);
  return object;
}

TaskInput ToolRouter::parseTaskInput(const json& object) {
  // An agent that lists titles as plain strings is told the shape rather
  // than having its tasks skipped.
  if (object.is_string()) {
    // dump quotes and escapes the text, so the string Fix login comes back as {"title": "Fix
    // login"}. The replace handler keeps invalid UTF-8 from making dump itself throw.
    throw TarnwickError::invalidArgument("Each task is an object, not a bare string: write {\"title\": " +
                                         object.dump(-1, ' ', false, json::error_handler_t::replace) +
                                         "} instead.");
  }
  if (!object.is_object()) {
    throw TarnwickError::invalidArgument("Each task is an object with a title, like {\"title\": \"Fix the login page\"}.");
  }
  // Returns a pointer into object, or null if the key is absent. A key holding JSON null still
  // gives a pointer, so type and status test is_null separately.
  auto member = [&](const char* key) -> const json* {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  };
  // A value of another type counts as absent: a numeric description becomes empty text, while a
  // numeric title is refused below.
  auto stringMember = [&](const char* key) -> std::optional<std::string> {
    const json* v = member(key);
    return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
  };

  auto title = stringMember("title");
  if (!title || title->empty()) throw TarnwickError::invalidArgument("Each task needs a title.");

  int64_t priority = 2;
  // A priority that integerValue can't read falls back to 2 instead of refusing the task.
  if (const json* v = member("priority")) priority = ToolArgs::integerValue(*v).value_or(2);

  TaskType type = TaskType::feature;
  if (const json* v = member("type"); v && !v->is_null()) type = ToolArgs::enumerationValue<TaskType>(*v, "type");

  // A new task starts in one of the two lanes agents may file into.
  TaskStatus status = TaskStatus::todo;
  if (const json* v = member("status"); v && !v->is_null()) {
    const std::string word = v->is_string() ? Text::lowercased(v->get<std::string>()) : std::string();
    if (word != "backlog" && word != "todo") {
      throw TarnwickError::invalidArgument(
          "Unknown status " + (v->is_string() ? "\"" + v->get<std::string>() + "\"" : v->dump()) +
          " for a new task. Use one of: backlog, todo.");
    }
    if (word == "backlog") status = TaskStatus::backlog;
  }

  const json* criteria = member("criteria");
  const json* tags = member("tags");
  return TaskInput(*title, stringMember("description").value_or(""), priority, type, status,
                   stringMember("plan_id"), stringMember("milestone"),
                   criteria ? stringElements(*criteria) : std::vector<std::string>{},
                   tags ? stringElements(*tags) : std::vector<std::string>{});
}

}  // namespace tarnwick
