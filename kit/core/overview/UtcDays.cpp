/*
 * Converts points in time to UTC days, days to text, and a time span to a list of days that is
 * inclusive at both ends.
 */
#include "core/overview/UtcDays.h"

#include <cstdint>
#include <cstdlib>

#include "core/overview/Rounding.h"

namespace tarnwick::UtcDays {

// Floors instead of truncating: one second before 1970 gives 1969-12-31, where truncation towards
// zero would give 1970-01-01.
Day dayOf(Timestamp::Date time) { return std::chrono::floor<std::chrono::days>(time); }

Timestamp::Date startOf(Day day) { return std::chrono::time_point_cast<Timestamp::Date::duration>(day); }

std::string text(Day day) {
  std::chrono::year_month_day date{day};
  int year = static_cast<int>(date.year());
  unsigned month = static_cast<unsigned>(date.month());
  unsigned dayOfMonth = static_cast<unsigned>(date.day());

  std::string out;
  out.reserve(11);
  if (year < 0) out.push_back('-');
  // The sign is already written, so only the magnitude is padded: 987 becomes "0987".
  std::string digits = Rounding::decimal(std::abs(static_cast<int64_t>(year)));
  if (digits.size() < 4) out.append(4 - digits.size(), '0');
  out += digits;
  out.push_back('-');
  out.push_back(static_cast<char>('0' + month / 10));
  out.push_back(static_cast<char>('0' + month % 10));
  out.push_back('-');
  out.push_back(static_cast<char>('0' + dayOfMonth / 10));
  out.push_back(static_cast<char>('0' + dayOfMonth % 10));
  return out;
}

std::vector<Day> series(Timestamp::Date from, Timestamp::Date to) {
  std::vector<Day> days;
  const Day last = dayOf(to);
  for (Day day = dayOf(from); day <= last; day += std::chrono::days{1}) {
    days.push_back(day);
    // Tested after the push, so a cut list holds exactly seriesLimit days.
    if (days.size() >= seriesLimit) break;
  }
  return days;
}

}  // namespace tarnwick::UtcDays
