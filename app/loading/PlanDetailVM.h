#pragma once
// One plan or milestone in detail: its tasks as cards, progress, usage and its
// most expensive tasks. A milestone is shown through the same value.

#include <optional>
#include <string>
#include <vector>

#include "core/usage/UsageTotals.h"
#include "data/Enums.h"
#include "loading/TaskCardVM.h"

namespace tarnwick {

struct ExpensiveTaskVM {
  std::string id;  // the task's id
  std::string key;  // PREFIX-N
  std::string title;
  std::string summary;  // token count, then the cost when there is one

  bool operator==(const ExpensiveTaskVM&) const = default;
};

struct PlanDetailVM {
  std::string id;  // the plan's or the milestone's id
  std::string title;  // the plan's title or the milestone's name
  std::string bodyMarkdown;  // empty for a milestone
  PlanStatus status = PlanStatus::active;  // always active for a milestone
  int doneCount = 0;
  int totalCount = 0;  // every listed task, whatever its status
  std::vector<TaskCardVM> tasks;  // in the order of the task query
  std::optional<UsageTotals> usage;  // absent when no token was counted
  std::vector<ExpensiveTaskVM> mostExpensive;  // at most five, largest first

  bool operator==(const PlanDetailVM&) const = default;
};

}  // namespace tarnwick
