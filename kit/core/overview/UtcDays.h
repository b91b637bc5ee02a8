#pragma once
// Calendar days in UTC: the overview counts in them whatever the user's time
// zone, so a day is always 00:00:00 to 23:59:59.999 UTC and adding a day adds
// exactly 86,400 seconds.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "data/Timestamp.h"

namespace tarnwick::UtcDays {

using Day = std::chrono::sys_days;

// Most days a series may hold; longer spans are cut after this many days.
inline constexpr std::size_t seriesLimit = 1001;

// The UTC date a time falls on (earlier days for times before 1970 too).
Day dayOf(Timestamp::Date time);
// 00:00:00 UTC of a day as a point in time.
Timestamp::Date startOf(Day day);
// "yyyy-MM-dd", the year padded to four digits. Locale-free.
std::string text(Day day);

// Consecutive days from the day of `from` through the day of `to`, oldest
// first, stopping once seriesLimit days are listed even when that is before
// the day of `to`. Empty when `from` falls on a later day than `to`.
std::vector<Day> series(Timestamp::Date from, Timestamp::Date to);

}  // namespace tarnwick::UtcDays
