/*
 * Works out axis marks, bar widths, tooltip positions and short texts from plain numbers and day
 * texts; the functions share no state. Day texts pass through one strict parser, and its callers
 * choose the fallback: day gives the passed now, while the two label functions hand the text back.
 * nearestDay measures with day and so inherits that fallback. The whole percent is derived from
 * the unrounded fraction, so the two figures agree.
 */
#include "model/screens/OverviewFigures.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/overview/Rounding.h"

namespace tarnwick::OverviewFigures {

namespace {

// The step divides by 3 whatever labels is: for n = 10 it is 3, so four labels give 0, 3, 6, 9 and
// three give 0, 3, 6. The early return also catches n = 0, where n - 1 would wrap around.
std::vector<int> spread(std::size_t n, std::size_t every, int labels) {
  std::vector<int> out;
  if (n <= every) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<int>(i));
    return out;
  }
  const double step = static_cast<double>(n - 1) / 3.0;
  for (int i = 0; i < labels; ++i) out.push_back(static_cast<int>(Rounding::halfAwayFromZero(i * step)));
  return out;
}

// Strictly "yyyy-MM-dd" with a real calendar day.
std::optional<QDate> parseDay(const std::string& text) {
  // The length is tested first so that the fixed positions read below exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // stoi cannot throw here, because the characters it gets were all checked to be digits.
  const auto number = [&](std::size_t at, std::size_t length) { return std::stoi(text.substr(at, length)); };
  const QDate date(number(0, 4), number(5, 2), number(8, 2));
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace

std::vector<int> burnUpTicks(std::size_t n) { return spread(n, 3, 3); }

std::vector<int> tokenTicks(std::size_t n) { return spread(n, 4, 4); }

std::string deltaNote(std::optional<int64_t> delta) {
  if (!delta) return " ";
  if (*delta == 0) return "same as before";
  return (*delta > 0 ? "+" : "") + Rounding::decimal(*delta) + " vs previous";
}

double onTasksFraction(int64_t attributed, int64_t unattributed) {
  // Converting before adding keeps two very large counts from overflowing int64_t.
  const double tracked = static_cast<double>(attributed) + static_cast<double>(unattributed);
  return tracked > 0 ? static_cast<double>(attributed) / tracked : 0.0;
}

int64_t onTasksPercent(int64_t attributed, int64_t unattributed) {
  return Rounding::halfAwayFromZero(onTasksFraction(attributed, unattributed) * 100.0);
}

double shareBarWidth(double fraction, double track) { return std::max(fraction * track, 2.0); }

ExpensiveBar expensiveBar(int64_t tokens, int64_t followUpTokens, int64_t scale, double box) {
  // The follow-up piece is a share of the total after its raise to 2, so a tiny bar still splits
  // in proportion. With box 34, tokens 50, follow-up 10 and scale 100 the total is 17, split into
  // 13.6 and 3.4.
  const double total = std::max(box * static_cast<double>(tokens) / static_cast<double>(std::max<int64_t>(scale, 1)), 2.0);
  const double followUp =
      total * static_cast<double>(followUpTokens) / (tokens < 1 ? 1.0 : static_cast<double>(tokens));
  return ExpensiveBar{std::max(total - followUp, 0.0), std::max(followUp, 0.0)};
}

std::string taskCount(int64_t count) { return Rounding::decimal(count) + (count == 1 ? " task" : " tasks"); }

Timestamp::Date day(const std::string& text, Timestamp::Date now) {
  const auto date = parseDay(text);
  if (!date) return now;
  const std::chrono::sys_days days{std::chrono::year(date->year()) / date->month() / date->day()};
  return Timestamp::Date(days);
}

std::string humanDay(const std::string& text) {
  static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto date = parseDay(text);
  if (!date) return text;
  return Rounding::decimal(date->day()) + " " + months[static_cast<std::size_t>(date->month() - 1)];
}

std::string localDayLabel(const std::string& text) {
  const auto date = parseDay(text);
  if (!date) return text;
  // A date carries no zone: printed as is, it is the UTC day of the snapshot.
  return QLocale().toString(*date, QStringLiteral("d MMM")).toStdString();
}

std::optional<std::size_t> nearestDay(const std::vector<std::string>& days, Timestamp::Date at,
                                      Timestamp::Date now) {
  if (days.empty()) return std::nullopt;
  // An unreadable day is measured as if it were now, so it can still be picked.
  const auto distance = [&](std::size_t i) {
    const auto gap = day(days[i], now) - at;
    return gap < gap.zero() ? -gap : gap;
  };
  std::size_t best = 0;
  auto bestDistance = distance(0);
  for (std::size_t i = 1; i < days.size(); ++i) {
    const auto d = distance(i);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// For maxValue 70 and 4 ticks, raw is 23.3, magnitude 10 and fraction 2.33, so the step is 50 and
// the marks are 0, 50, 100. A step of at least 1 is also what lets the loop end.
AxisSteps niceAxis(int64_t maxValue, int ticks) {
  AxisSteps axis;
  const double top = static_cast<double>(std::max<int64_t>(maxValue, 1));
  const double raw = top / std::max(ticks - 1, 1);
  double step = 1;
  if (raw > 1) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / magnitude;
    step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10) * magnitude;
  }
  axis.step = std::max<int64_t>(static_cast<int64_t>(step), 1);
  axis.max = static_cast<int64_t>(std::ceil(top / static_cast<double>(axis.step))) * axis.step;
  for (int64_t value = 0; value <= axis.max; value += axis.step) axis.values.push_back(value);
  return axis;
}

double tooltipX(double centre, double width, double chartWidth) {
  // The limit at 0 is applied last so that it wins when chartWidth - width is negative.
  const double x = centre - width / 2;
  return std::max(0.0, std::min(x, chartWidth - width));
}

}  // namespace tarnwick::OverviewFigures
