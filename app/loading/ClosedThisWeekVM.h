#pragma once
// The closed-this-week bar: completions since the week start, per actor.

#include <string>
#include <vector>

#include "loading/ActorRef.h"

namespace tarnwick {

struct ClosedThisWeekVM {
  struct Segment {
    ActorRef actor;
    int count = 0;  // at least 1

    const std::string& id() const { return actor.id; }
    bool operator==(const Segment&) const = default;
  };

  // Most completions first; equal counts by actor id.
  std::vector<Segment> segments;

  bool operator==(const ClosedThisWeekVM&) const = default;
};

}  // namespace tarnwick
