#pragma once
// The overview screen's numbers and texts that are not in the snapshot itself:
// which days get an axis label, the notes and headlines, bar widths, the
// axis steps, and the day helpers. Days are UTC calendar days written
// "yyyy-MM-dd"; nothing here reads the process locale or time zone except
// the burn-up's axis label, which follows the user's locale on purpose.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Timestamp.h"

namespace tarnwick::OverviewFigures {

// Day indices of the burn-up's axis labels: every day up to three days, else
// three labels at round(i × (n − 1) / 3) for i = 0, 1, 2 (the last day gets
// none of its own).
std::vector<int> burnUpTicks(std::size_t n);
// Day indices of the tokens chart's axis labels: every day up to four days,
// else four labels at round(i × (n − 1) / 3), first and last included.
std::vector<int> tokenTicks(std::size_t n);

// The note under "Completed": " " without a delta (the all-time window),
// "same as before", "+5 vs previous", "-4 vs previous".
std::string deltaNote(std::optional<int64_t> delta);

// The share of tracked tokens spent on tasks in whole percent, halves away
// from zero; 0 when nothing is tracked.
int64_t onTasksPercent(int64_t attributed, int64_t unattributed);
// attributed ÷ (attributed + unattributed), 0 when nothing is tracked.
double onTasksFraction(int64_t attributed, int64_t unattributed);

// The bar of one "Who closed the work" row: fraction × track, at least 2.
double shareBarWidth(double fraction, double track);

// The two pieces of an expensive task's bar inside a box `box` wide: the
// whole bar is box × tokens ÷ scale (scale raised to 1), at least 2; the
// follow-up piece its follow-up share; the first piece the rest (never below 0).
struct ExpensiveBar {
  double first = 0;
  double followUp = 0;
  bool operator==(const ExpensiveBar&) const = default;
};
inline constexpr double expensiveBox = 34;
ExpensiveBar expensiveBar(int64_t tokens, int64_t followUpTokens, int64_t scale, double box = expensiveBox);

// "1 task", "0 tasks", "4 tasks".
std::string taskCount(int64_t count);

// A snapshot day as midnight UTC; a text that is not a valid "yyyy-MM-dd"
// day gives `now`.
Timestamp::Date day(const std::string& text, Timestamp::Date now);
// "d MMM" in English whatever the locale ("2026-01-05" → "5 Jan"); a text
// that is not a valid day comes back unchanged.
std::string humanDay(const std::string& text);
// The burn-up's axis label: the day number and abbreviated month in the
// user's locale, printed in UTC; an invalid day comes back unchanged.
std::string localDayLabel(const std::string& text);

// The index of the day nearest to `at`, scanning from the first and keeping
// the earlier day on a tie; none for an empty list.
std::optional<std::size_t> nearestDay(const std::vector<std::string>& days, Timestamp::Date at, Timestamp::Date now);

// A value axis from 0 that holds `maxValue` with about `ticks` whole-number
// marks at a "nice" step (1, 2 or 5 times a power of ten, at least 1).
struct AxisSteps {
  int64_t step = 1;
  int64_t max = 1;
  std::vector<int64_t> values;  // 0, step, …, max
  bool operator==(const AxisSteps&) const = default;
};
AxisSteps niceAxis(int64_t maxValue, int ticks = 4);

// Where a tooltip `width` wide starts when centred on `centre`, kept inside
// [0, chartWidth] (at 0 when it is wider than the chart).
double tooltipX(double centre, double width, double chartWidth);

}  // namespace tarnwick::OverviewFigures
