/*
 * Builds the wording of the stats strip and legend, and splits the closed-this-week bar among its
 * segments. The label from openBugsLabel carries no number; statText puts the count in front.
 */
#include "model/components/BoardPieceTexts.h"

#include "loading/DisplayText.h"

#include <algorithm>

namespace tarnwick::BoardPieceTexts {

namespace {
constexpr double kSegmentGap = 2;
}

std::string openBugsLabel(int openBugCount) { return openBugCount == 1 ? "open bug" : "open bugs"; }

std::string statText(int value, const std::string& label) { return std::to_string(value) + " " + label; }

int closedTotal(const ClosedThisWeekVM& closed) {
  int total = 0;
  for (const ClosedThisWeekVM::Segment& segment : closed.segments) total += segment.count;
  return total;
}

std::vector<double> closedSegmentWidths(const std::vector<int>& counts, double width) {
  std::vector<double> widths;
  if (counts.empty()) return widths;
  long long total = 0;
  for (int count : counts) total += count;
  // The early return for no counts keeps size() - 1 from wrapping around. For counts 3 and 1 in a
  // width of 102, one gap leaves 100, shared as 75 and 25.
  const double available = std::max(0.0, width - kSegmentGap * static_cast<double>(counts.size() - 1));
  // Counts that are all zero get zero widths here, not a division by zero.
  const double divisor = static_cast<double>(std::max<long long>(1, total));
  widths.reserve(counts.size());
  for (int count : counts) widths.push_back(available * count / divisor);
  return widths;
}

std::string legendText(const ClosedThisWeekVM::Segment& segment) {
  return DisplayText::isolated(segment.actor.displayName) + " " + std::to_string(segment.count);
}

}  // namespace tarnwick::BoardPieceTexts
