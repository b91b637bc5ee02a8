#pragma once
// Where a dropped card lands: the sort order a drop onto a card or onto the
// empty part of a lane gives, or nothing when the drop is refused.
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::DropOrder {

// A lane's cards as the loaded board orders them.
struct LaneCard {
  std::string id;
  double sortOrder = 0;
};

// Dropping `draggedId` onto the card at `targetIndex` of `lane`: just before
// the target (its order − 1 at the top, else the mean of its neighbour's and
// its own). Nothing for an empty id, a card dropped on itself or an index
// outside the lane.
std::optional<double> ontoCard(const std::vector<LaneCard>& lane, int targetIndex, const std::string& draggedId);

// Dropping onto the lane outside any card: after its last card, 1.0 in an
// empty lane. Nothing for an empty id.
std::optional<double> ontoLane(const std::vector<LaneCard>& lane, const std::string& draggedId);

}  // namespace tarnwick::DropOrder
