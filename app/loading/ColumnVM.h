#pragma once
// One board column; its status is its identity.

#include <vector>

#include "data/Enums.h"
#include "loading/TaskCardVM.h"

namespace tarnwick {

struct ColumnVM {
  TaskStatus status = TaskStatus::todo;
  // In display order; the done column holds at most ten.
  std::vector<TaskCardVM> cards;

  const TaskStatus& id() const { return status; }
  bool operator==(const ColumnVM&) const = default;
};

}  // namespace tarnwick
