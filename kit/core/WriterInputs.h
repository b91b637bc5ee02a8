#pragma once
// The values that carry requests into Writer operations and results out of
// them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Enums.h"
#include "data/Plan.h"
#include "data/Project.h"

namespace tarnwick {

namespace detail {
// Priorities run from 0 (most urgent) to 3; anything outside is pulled in.
inline int64_t clampPriority(int64_t value) { return std::clamp<int64_t>(value, 0, 3); }
}  // namespace detail

// One field of a partial update that may also clear its column: absent
// (leave the column alone), cleared (set it to NULL) or set to a value.
// Spelled out instead of a nested optional so that "clear" can never be
// mistaken for "leave".
template <class T>
class TriState {
 public:
  TriState() = default;  // absent
  static TriState absent() { return TriState(); }
  static TriState cleared() {
    TriState s;
    s.present_ = true;
    return s;
  }
  static TriState set(T value) {
    TriState s;
    s.present_ = true;
    s.value_ = std::move(value);
    return s;
  }
  // Present with a value, or cleared when `value` is empty.
  static TriState fromOptional(std::optional<T> value) {
    TriState s;
    s.present_ = true;
    s.value_ = std::move(value);
    return s;
  }

  bool isAbsent() const { return !present_; }
  bool isPresent() const { return present_; }
  bool isCleared() const { return present_ && !value_; }
  bool hasValue() const { return present_ && value_.has_value(); }
  // The new value of a present field: empty means "clear". Meaningless when
  // absent (then it is empty too).
  const std::optional<T>& value() const { return value_; }

  bool operator==(const TriState&) const = default;

 private:
  bool present_ = false;
  std::optional<T> value_;
};

// A commit reported by an agent. The hash is kept whole; screens show its
// first 7 characters.
struct CommitInput {
  std::string hash;
  std::optional<std::string> subject;

  CommitInput() = default;
  CommitInput(std::string hash, std::optional<std::string> subject = std::nullopt)
      : hash(std::move(hash)), subject(std::move(subject)) {}
  bool operator==(const CommitInput&) const = default;
};

// One new task for addTasks and writePlan.
struct TaskInput {
  std::string title;        // stored as passed
  std::string description;  // Markdown; empty when there is none
  int64_t priority = 2;     // 0...3
  TaskType type = TaskType::feature;
  TaskStatus status = TaskStatus::todo;  // only backlog is honoured; anything else means todo
  std::optional<std::string> planId;
  std::optional<std::string> milestoneName;  // found or created by name
  std::vector<std::string> criteria;
  std::vector<std::string> tags;

  TaskInput() = default;
  // Clamps priority into 0...3.
  TaskInput(std::string title, std::string description = {}, int64_t priority = 2,
            TaskType type = TaskType::feature, TaskStatus status = TaskStatus::todo,
            std::optional<std::string> planId = std::nullopt,
            std::optional<std::string> milestoneName = std::nullopt,
            std::vector<std::string> criteria = {}, std::vector<std::string> tags = {})
      : title(std::move(title)),
        description(std::move(description)),
        priority(detail::clampPriority(priority)),
        type(type),
        status(status),
        planId(std::move(planId)),
        milestoneName(std::move(milestoneName)),
        criteria(std::move(criteria)),
        tags(std::move(tags)) {}
  bool operator==(const TaskInput&) const = default;
};

// A partial change to one task. Every field starts absent, and an absent
// field leaves its column unchanged. assignee, branch and planId can also
// clear their column (see TriState). An aggregate, built with designated
// initializers (`TaskUpdate{.title = ..., .priority = ...}`), so a field is
// always named where it is given; each field's own `{}` lets the others be
// left out without a warning.
struct TaskUpdate {
  std::optional<std::string> title{};
  std::optional<std::string> description{};
  std::optional<TaskStatus> status{};
  std::optional<int64_t> priority{};  // pulled into 0...3 by the Writer
  std::optional<double> sortOrder{};
  std::optional<bool> blocked{};
  TriState<std::string> assignee{};  // an actor id
  TriState<std::string> branch{};
  std::optional<std::vector<std::string>> tags{};           // replaces the whole list
  std::optional<std::vector<std::string>> checkCriteria{};  // 1-based numbers or criterion texts
  std::optional<std::vector<std::string>> addCriteria{};    // appended in order
  std::optional<std::vector<std::string>> filesTouched{};   // repository paths
  std::optional<CommitInput> commit{};
  std::optional<std::string> milestoneName{};  // found or created; cannot clear
  TriState<std::string> planId{};              // detach (cleared) or attach
  std::optional<bool> archive{};               // archive (true) or un-archive (false)

  bool operator==(const TaskUpdate&) const = default;
};

// One bug report for reportBug.
struct BugInput {
  std::string title;
  BugSeverity severity = BugSeverity::medium;
  std::optional<std::string> reproSteps;
  std::optional<std::string> expected;
  std::optional<std::string> actual;
  std::optional<std::string> environment;
  std::vector<std::string> files;        // recorded as the bug's files
  std::optional<std::string> errorText;  // fenced and appended to actual
  int64_t priority = 2;                  // 0...3

  BugInput() = default;
  // Clamps priority into 0...3.
  BugInput(std::string title, BugSeverity severity,
           std::optional<std::string> reproSteps = std::nullopt,
           std::optional<std::string> expected = std::nullopt,
           std::optional<std::string> actual = std::nullopt,
           std::optional<std::string> environment = std::nullopt,
           std::vector<std::string> files = {},
           std::optional<std::string> errorText = std::nullopt, int64_t priority = 2)
      : title(std::move(title)),
        severity(severity),
        reproSteps(std::move(reproSteps)),
        expected(std::move(expected)),
        actual(std::move(actual)),
        environment(std::move(environment)),
        files(std::move(files)),
        errorText(std::move(errorText)),
        priority(detail::clampPriority(priority)) {}
  bool operator==(const BugInput&) const = default;
};

// Result of Writer::createProject. `created` is false when the folder was
// already linked and that project is returned instead.
struct CreateProjectResult {
  Project project;
  bool created = false;
  bool operator==(const CreateProjectResult&) const = default;
};

// Result of Writer::writePlan: the plan as stored and the keys of the tasks
// created by that call, in input order.
struct WritePlanResult {
  Plan plan;
  std::vector<std::string> createdTaskKeys;
  bool operator==(const WritePlanResult&) const = default;
};

}  // namespace tarnwick
