#pragma once
// One active plan in the plans list.

#include <optional>
#include <string>

#include "core/usage/UsageTotals.h"
#include "data/Enums.h"

namespace tarnwick {

struct PlanRowVM {
  std::string id;
  std::string title;
  PlanStatus status = PlanStatus::active;
  int doneCount = 0;
  int totalCount = 0;
  std::optional<UsageTotals> usage;  // absent when empty

  bool operator==(const PlanRowVM&) const = default;
};

}  // namespace tarnwick
