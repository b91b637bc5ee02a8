#pragma once
// One line of the activity feed.

#include <cstdint>
#include <string>

#include "loading/ActorRef.h"

namespace tarnwick {

struct ActivityRowVM {
  int64_t id = 0;  // the activity row's id
  ActorRef actor;
  std::string text;  // the stored summary
  std::string timeText;  // short relative time

  bool operator==(const ActivityRowVM&) const = default;
};

}  // namespace tarnwick
