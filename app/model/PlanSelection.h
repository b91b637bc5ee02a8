#pragma once
#include <string>

namespace tarnwick {

// The open plan or milestone.
struct PlanSelection {
  std::string id;
  bool isMilestone = false;

  bool operator==(const PlanSelection&) const = default;
};

}  // namespace tarnwick
