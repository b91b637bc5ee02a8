#pragma once
// How wide and tall the board's lanes are for the space the board is given.
#include <optional>

namespace tarnwick {

struct LaneLayout {
  // The width each lane would get when the lanes share the width.
  double columnWidth = 0;
  // Whether the lanes share the width (vertical scrolling only); otherwise
  // every lane is `minimumLaneWidth` wide and the board scrolls both ways.
  bool fill = false;
  // The width a lane is drawn at.
  double laneWidth = 0;
  // The least height of a lane; never below 0.
  double laneHeight = 0;

  static constexpr double minimumLaneWidth = 172;
  static constexpr double sidePadding = 18;
  static constexpr double endPadding = 16;
  static constexpr double gap = 14;

  // The layout for a board `width` × `height` with `columns` lanes (none
  // counts as one) and, when the first-run guide shows, its measured height.
  static LaneLayout of(double width, double height, int columns, std::optional<double> guideHeight);

  bool operator==(const LaneLayout&) const = default;
};

}  // namespace tarnwick
