/*
 * Derives the dropped card's order from its new neighbours alone, leaving the lane it reads
 * unchanged.
 */
#include "model/screens/DropOrder.h"

namespace tarnwick::DropOrder {

std::optional<double> ontoCard(const std::vector<LaneCard>& lane, int targetIndex, const std::string& draggedId) {
  if (draggedId.empty() || targetIndex < 0 || targetIndex >= static_cast<int>(lane.size())) return std::nullopt;
  const LaneCard& target = lane[static_cast<size_t>(targetIndex)];
  if (target.id == draggedId) return std::nullopt;
  if (targetIndex == 0) return target.sortOrder - 1;
  // Orders 2 and 3 give 2.5. The card above may be the dragged one itself, which then keeps its
  // place.
  return (lane[static_cast<size_t>(targetIndex - 1)].sortOrder + target.sortOrder) / 2;
}

std::optional<double> ontoLane(const std::vector<LaneCard>& lane, const std::string& draggedId) {
  if (draggedId.empty()) return std::nullopt;
  return lane.empty() ? 1.0 : lane.back().sortOrder + 1;
}

}  // namespace tarnwick::DropOrder
