#pragma once
// The new task and bug sheet's rules: what its primary button hands on, its
// picker options and the destination hint. The sheet validates the title
// only loosely (spaces and tabs); the receiver applies its own stricter check.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/Enums.h"

namespace tarnwick {

struct NewTaskFields {
  std::string title;
  std::string description;
  std::string criteriaText;
  std::string details;  // the bug's "What happened"
  int priority = 2;
  TaskType type = TaskType::feature;
  BugSeverity severity = BugSeverity::medium;
  TaskStatus status = TaskStatus::todo;
};

struct NewTaskRequest {
  std::string title;  // as typed
  int priority = 2;
  TaskType type = TaskType::feature;
  std::string description;  // as typed
  std::vector<std::string> criteria;
  TaskStatus status = TaskStatus::todo;

  bool operator==(const NewTaskRequest&) const = default;
};

struct NewBugRequest {
  std::string title;  // as typed
  BugSeverity severity = BugSeverity::medium;
  std::string details;  // as typed, possibly empty
  int priority = 2;

  bool operator==(const NewBugRequest&) const = default;
};

struct PickerOption {
  int value = 0;  // the enumeration's index, or the priority
  std::string raw;  // the stored text ("feature"); "" for priorities
  std::string label;

  bool operator==(const PickerOption&) const = default;
};

namespace NewTaskForm {

enum class Kind { task, bug };

// What the primary button hands on, or nothing when the title holds only
// spaces and tabs (line breaks count as content here).
std::optional<std::variant<NewTaskRequest, NewBugRequest>> create(Kind kind, const NewTaskFields& fields);

// The criteria lines: split at line feeds, empty pieces left out, each piece
// trimmed of spaces and tabs (a blank piece stays as ""), order kept.
std::vector<std::string> criteria(const std::string& text);

// "P0" ... "P3".
std::vector<PickerOption> priorityOptions();
// "Feature", "Chore", "Refactor".
std::vector<PickerOption> typeOptions();
// "Low", "Medium", "High", "Critical".
std::vector<PickerOption> severityOptions();
// "Todo", "Backlog".
std::vector<PickerOption> destinationOptions();
// The hint under the destination picker.
std::string destinationHint(TaskStatus status);

}  // namespace NewTaskForm
}  // namespace tarnwick
