#pragma once
// The wording of a stored timestamp relative to one instant ("now", "5m",
// "5 min ago", "Yesterday", "3 Mar"). One value per load; copied freely into
// mappers and across threads.

#include <string>
#include <string_view>

#include "data/Timestamp.h"
#include "loading/UserCalendar.h"

namespace tarnwick {

struct RelativeTime {
  // The instant every text is relative to (the load's start, or a fixed date).
  Timestamp::Date now;
  // Decides which instants share a day with `now` and which day is the one
  // before.
  UserCalendar calendar;

  // Activity feed wording: "now", "12m", "3h", "Yesterday", "3 Mar".
  std::string shortText(std::string_view timestamp) const;
  // Notes, history and trash wording: "just now", "12 min ago", "3 hr ago", ...
  std::string mediumText(std::string_view timestamp) const;
  // Status line wording: "just now", "12 minutes ago", "1 hour ago", ...
  std::string longText(std::string_view timestamp) const;

  // "d MMM" of `date` in the process's default locale and time zone, through
  // one formatter created on first use and shared by every thread.
  static std::string monthDay(Timestamp::Date date);

 private:
  enum class Style { shortStyle, mediumStyle, longStyle };
  std::string wording(std::string_view timestamp, Style style) const;
  static std::string plural(long count, std::string_view unit);
};

}  // namespace tarnwick
