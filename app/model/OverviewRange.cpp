/*
 * Gives each overview range its segment title and its span of days, and finds the range for a
 * title by comparing it with the titles of the ranges in all().
 */
#include "model/OverviewRange.h"

#include "model/RawValues.h"

namespace tarnwick::OverviewRanges {

std::string_view rawValue(OverviewRange range) {
  switch (range) {
    case OverviewRange::week: return "7 days";
    case OverviewRange::month: return "30 days";
    case OverviewRange::all: return "All time";
  }
  // Reached only by a value outside the enumerators; it then reads as the week, just as window()
  // falls back to 7 days.
  return "7 days";
}

std::optional<OverviewRange> fromRaw(std::string_view text) { return RawValues::find(all(), rawValue, text); }

const std::vector<OverviewRange>& all() {
  static const std::vector<OverviewRange> ranges{OverviewRange::week, OverviewRange::month, OverviewRange::all};
  return ranges;
}

OverviewData::Range window(OverviewRange range) {
  switch (range) {
    case OverviewRange::week: return OverviewData::Range::days(7);
    case OverviewRange::month: return OverviewData::Range::days(30);
    case OverviewRange::all: return OverviewData::Range::all();
  }
  return OverviewData::Range::days(7);
}

}  // namespace tarnwick::OverviewRanges
