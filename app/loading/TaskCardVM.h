#pragma once
// One task drawn as a board card, a list row or a backlog row.

#include <optional>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "loading/ActorRef.h"

namespace tarnwick {

struct TaskCardVM {
  std::string id;  // the task's id
  std::string key;  // PREFIX-N
  std::string title;
  int priority = Priority::defaultValue;  // 0 ... 3, what priorityLabel shows
  std::string priorityLabel;  // "P0" ... "P3"
  bool isBug = false;
  std::optional<std::string> severityLabel;  // bugs with a severity: "Low" ... "Critical"
  ActorRef actor;  // the assignee, else the creator
  int filesCount = 0;
  TaskStatus status = TaskStatus::todo;
  // In progress and assigned to an agent that is active now.
  bool isWorking = false;
  double sortOrder = 0;
  bool blocked = false;
  std::vector<std::string> tags;
  bool createdByHuman = false;
  std::optional<std::string> milestoneName;
  // Only on column cards while cards show tokens and the task has usage.
  std::optional<std::string> usageText;

  bool operator==(const TaskCardVM&) const = default;
};

}  // namespace tarnwick
