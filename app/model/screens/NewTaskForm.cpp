/*
 * Turns the new-task form's fields into a request and supplies the options its pickers show. The
 * form's kind decides which request is built, and a blank title yields none. Options for stored
 * enums take their text from toText, so labels follow the stored values, while priorities and
 * destinations are spelled out here.
 */
#include "model/screens/NewTaskForm.h"

#include <string_view>


namespace tarnwick::NewTaskForm {

namespace {

// Only spaces and tabs are stripped, and blanks inside the text stay. Text made of nothing else
// gives an empty view. The result points into the caller's text, which must outlive it.
std::string_view trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Changes a leading ASCII letter only: "low" becomes "Low".
std::string capitalized(std::string_view raw) {
  std::string out(raw);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

template <class E>
std::vector<PickerOption> storedOptions(std::initializer_list<E> values) {
  std::vector<PickerOption> out;
  for (E value : values) {
    const std::string raw(toText(value));
    out.push_back({static_cast<int>(value), raw, capitalized(raw)});
  }
  return out;
}

}  // namespace

std::vector<std::string> criteria(const std::string& text) {
  std::vector<std::string> out;
  std::string_view rest(text);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    // On the last line `end` is npos, so this takes everything left. "a\n\n b " gives "a" and "b",
    // the empty line between adding nothing.
    const std::string_view piece = rest.substr(0, end);
    if (!piece.empty()) out.emplace_back(trimmedBlanks(piece));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

std::optional<std::variant<NewTaskRequest, NewBugRequest>> create(Kind kind, const NewTaskFields& fields) {
  // Trimming serves this test only; the request carries the title as typed.
  if (trimmedBlanks(fields.title).empty()) return std::nullopt;
  // A bug takes its text from `details` and ignores the type, criteria and status fields.
  if (kind == Kind::bug) return NewBugRequest{fields.title, fields.severity, fields.details, fields.priority};
  return NewTaskRequest{fields.title,        fields.priority, fields.type, fields.description,
                        criteria(fields.criteriaText), fields.status};
}

std::vector<PickerOption> priorityOptions() {
  std::vector<PickerOption> out;
  // The number itself is the value, so the stored text stays empty.
  for (int priority = 0; priority <= 3; ++priority) out.push_back({priority, "", "P" + std::to_string(priority)});
  return out;
}

std::vector<PickerOption> typeOptions() {
  return storedOptions({TaskType::feature, TaskType::chore, TaskType::refactor});
}

std::vector<PickerOption> severityOptions() {
  return storedOptions({BugSeverity::low, BugSeverity::medium, BugSeverity::high, BugSeverity::critical});
}

std::vector<PickerOption> destinationOptions() {
  return {{static_cast<int>(TaskStatus::todo), "todo", "Todo"},
          {static_cast<int>(TaskStatus::backlog), "backlog", "Backlog"}};
}

std::string destinationHint(TaskStatus status) {
  // Every status other than backlog gets the hint below.
  if (status == TaskStatus::backlog) return "Parked \u2014 agents don\u2019t pick it up until you move it to Todo.";
  return "Agents can pick this up.";
}

}  // namespace tarnwick::NewTaskForm
