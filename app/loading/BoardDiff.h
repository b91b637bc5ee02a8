#pragma once
// What changed between the board shown until now and a fresh load: cards new
// to the columns, cards that changed column, activity rows not seen before.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "loading/ActivityRowVM.h"
#include "loading/BoardVM.h"

namespace tarnwick {

struct BoardDiff {
  std::set<std::string> tarned;  // in the new columns, not in the old ones
  std::set<std::string> landed;  // in both, with another status
  std::set<int64_t> newActivity;  // new rows' ids not among the old ids

  bool operator==(const BoardDiff&) const = default;

  // `old` is absent on the first load; then nothing tarned or landed, and
  // every activity row not in `oldActivityIDs` is new. Only the columns are
  // compared (the backlog is not part of a BoardVM) and only a status change
  // counts as movement.
  static BoardDiff between(const std::optional<BoardVM>& old, const BoardVM& fresh,
                           const std::set<int64_t>& oldActivityIDs, const std::vector<ActivityRowVM>& newActivity);
};

}  // namespace tarnwick
