#pragma once
// Texts and sizes of the pieces placed around the board's columns: the stats
// strip's counts and the closed-this-week bar.
#include <string>
#include <vector>

#include "loading/ClosedThisWeekVM.h"

namespace tarnwick::BoardPieceTexts {

// The stats strip's bug label: "open bug" for exactly one, else "open bugs".
std::string openBugsLabel(int openBugCount);

// One count of the stats strip as read aloud: "3 open", "1 open bug".
std::string statText(int value, const std::string& label);

// The sum of the segments' counts.
int closedTotal(const ClosedThisWeekVM& closed);

// The widths of the bar's segments, side by side with 2-pt gaps in a bar
// `width` wide: the width left after the gaps (never below 0) shared in
// proportion to the counts, so the segments fill the bar exactly.
std::vector<double> closedSegmentWidths(const std::vector<int>& counts, double width);

// A legend entry: the actor's name as a directional isolate, a blank and the
// count ("Claude Code 3").
std::string legendText(const ClosedThisWeekVM::Segment& segment);

}  // namespace tarnwick::BoardPieceTexts
