#pragma once
// Placing items left to right at their own sizes and wrapping to a new line
// when the next one would run past the width, like words in a paragraph.
// Items are never narrowed; the first item of a line never wraps, so an item
// wider than the width sits alone on its line and overflows.
#include <optional>
#include <vector>

#include <QPointF>
#include <QSizeF>

namespace tarnwick::FlowPlacement {

struct Gaps {
  double spacing = 0;      // between neighbours on a line
  double lineSpacing = 0;  // between lines, below the tallest item above
};

// The size needed for `items` under a proposed width. Without a width (or an
// infinite one) nothing wraps and the width is the run of items including one
// trailing spacing; with a width, the width is that width.
QSizeF measure(const std::vector<QSizeF>& items, std::optional<double> width, Gaps gaps);

// The top-left corner of each item inside bounds starting at `origin` that end
// at `maxX`. Items hang from the top of their line.
std::vector<QPointF> place(const std::vector<QSizeF>& items, QPointF origin, double maxX, Gaps gaps);

}  // namespace tarnwick::FlowPlacement
