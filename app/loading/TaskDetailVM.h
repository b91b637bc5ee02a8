#pragma once
// Everything the task detail screen shows for one task. The model compares a
// reloaded detail with the one it holds on every refresh, so every type here
// compares field by field.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/usage/UsageTotals.h"
#include "data/Enums.h"
#include "loading/ActorRef.h"

namespace tarnwick {

struct CriterionVM {
  std::string id;
  std::string text;
  bool done = false;
  // Who ticked it, when that was someone other than the person.
  std::optional<ActorRef> checkedByAgent;

  bool operator==(const CriterionVM&) const = default;
};

struct NoteVM {
  std::string id;
  ActorRef actor;
  std::string timeText;  // medium relative time of the note
  std::string body;  // as stored, line breaks kept

  bool operator==(const NoteVM&) const = default;
};

struct HistoryItemVM {
  int64_t id = 0;  // the newest activity row of the run
  ActorRef actor;
  std::string text;  // "picked this up", "checked 3 criteria", ...
  std::string timeText;  // medium relative time of the newest row

  bool operator==(const HistoryItemVM&) const = default;
};

struct TaskDetailVM {
  std::string key;  // PREFIX-N
  std::string projectName;
  std::string projectKey;
  std::string title;
  TaskStatus status = TaskStatus::todo;
  // The working agent's hue while it is active on this in-progress task.
  std::optional<std::string> workingHueHex;
  std::string startedText;  // "Started 5 minutes ago by Claude Code"
  std::string descriptionMarkdown;
  std::vector<CriterionVM> criteria;  // by position
  std::vector<std::string> files;  // oldest first
  std::vector<NoteVM> notes;  // newest first, at most 50
  int priority = Priority::defaultValue;  // 0 ... 3, what priorityLabel shows
  std::string priorityLabel;
  TaskType type = TaskType::feature;
  std::optional<ActorRef> assigned;
  ActorRef createdBy;
  std::optional<std::string> planName;
  std::optional<std::string> milestoneName;
  std::optional<std::string> branch;
  std::optional<std::string> commit;  // first linked commit in authored order
  std::vector<HistoryItemVM> history;  // newest first, runs collapsed
  std::string promptText;  // the hand-off prompt
  std::optional<UsageTotals> usage;  // absent when no token was counted

  // Ticked criteria, computed on each call.
  int doneCount() const {
    int count = 0;
    for (const CriterionVM& criterion : criteria) count += criterion.done ? 1 : 0;
    return count;
  }

  bool operator==(const TaskDetailVM&) const = default;
};

}  // namespace tarnwick
