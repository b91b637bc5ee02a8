#pragma once
// The overview screen's time window; the raw value is the segment's title.
#include <optional>
#include <string_view>
#include <vector>

#include "core/overview/OverviewData.h"

namespace tarnwick {

enum class OverviewRange { week, month, all };

namespace OverviewRanges {
// "7 days", "30 days", "All time".
std::string_view rawValue(OverviewRange range);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<OverviewRange> fromRaw(std::string_view text);
const std::vector<OverviewRange>& all();
// The days the figures cover: 7 days, 30 days, everything.
OverviewData::Range window(OverviewRange range);
}  // namespace OverviewRanges

}  // namespace tarnwick
