/*
 * Breaks items into lines greedily, with measure and place walking them the same way, so the
 * measured height fits the placed corners only while both wrap tests agree.
 */
#include "model/design/FlowPlacement.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::FlowPlacement {

QSizeF measure(const std::vector<QSizeF>& items, std::optional<double> width, Gaps gaps) {
  const bool unbounded = !width || std::isinf(*width);
  double x = 0, y = 0, lineHeight = 0;
  for (const QSizeF& item : items) {
    // The gap after the item is left out: with width 100 and spacing 10, a 60 wide item puts x at
    // 70, so a 30 wide one still fits and a 31 wide one wraps.
    if (!unbounded && x > 0 && x + item.width() > *width) {
      y += lineHeight + gaps.lineSpacing;
      x = 0;
      lineHeight = 0;
    }
    x += item.width() + gaps.spacing;
    lineHeight = std::max(lineHeight, item.height());
  }
  return {unbounded ? x : *width, y + lineHeight};
}

std::vector<QPointF> place(const std::vector<QSizeF>& items, QPointF origin, double maxX, Gaps gaps) {
  std::vector<QPointF> out;
  out.reserve(items.size());
  double x = origin.x(), y = origin.y(), lineHeight = 0;
  for (const QSizeF& item : items) {
    if (x > origin.x() && x + item.width() > maxX) {
      x = origin.x();
      y += lineHeight + gaps.lineSpacing;
      lineHeight = 0;
    }
    out.emplace_back(x, y);
    x += item.width() + gaps.spacing;
    lineHeight = std::max(lineHeight, item.height());
  }
  return out;
}

}  // namespace tarnwick::FlowPlacement
