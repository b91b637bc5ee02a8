/*
 * Shares the board's width among its lanes, falling back to a fixed lane width when the share is
 * too small.
 */
#include "model/screens/LaneLayout.h"

#include <algorithm>

namespace tarnwick {

LaneLayout LaneLayout::of(double width, double height, int columns, std::optional<double> guideHeight) {
  const int n = std::max(columns, 1);
  LaneLayout layout;
  // Width 1000 with 5 lanes gives (1000 - 36 - 56) / 5 = 181.6, so they fill; width 900 gives
  // 161.6, so 172 is used.
  layout.columnWidth = (width - 2 * sidePadding - gap * (n - 1)) / n;
  layout.fill = layout.columnWidth >= minimumLaneWidth;
  layout.laneWidth = layout.fill ? layout.columnWidth : minimumLaneWidth;
  const double guideAllowance = guideHeight ? *guideHeight + gap : 0;
  layout.laneHeight = std::max(height - 2 * endPadding - guideAllowance, 0.0);
  return layout;
}

}  // namespace tarnwick
