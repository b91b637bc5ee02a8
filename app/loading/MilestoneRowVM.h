#pragma once
// One milestone that has tasks on the board, in the plans list.

#include <optional>
#include <string>

#include "core/usage/UsageTotals.h"

namespace tarnwick {

struct MilestoneRowVM {
  std::string id;
  std::string name;
  int doneCount = 0;
  int totalCount = 0;  // cancelled tasks included
  std::optional<UsageTotals> usage;  // absent when empty

  bool operator==(const MilestoneRowVM&) const = default;
};

}  // namespace tarnwick
