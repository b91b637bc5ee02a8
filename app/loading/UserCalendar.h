#pragma once
// The calendar facts the board needs (which instants share a day, the day
// before, where a week starts), answered in a time zone and a locale through
// ICU. `current()` is the user's: ICU's default time zone (TZ) and default
// locale, with the locale's first weekday.

#include <memory>
#include <optional>
#include <string>

#include "data/Timestamp.h"

namespace tarnwick {

class UserCalendar {
 public:
  // The user's calendar as ICU sees it right now (default zone and locale).
  static UserCalendar current();

  // A calendar for an explicit IANA zone id ("Europe/Berlin") and ICU locale
  // id ("en_GB"). An unknown zone id behaves as ICU's "Etc/Unknown" (UTC).
  UserCalendar(const std::string& timeZoneID, const std::string& localeID);

  // The same calendar with another first day of the week, 1 = Sunday ...
  // 7 = Saturday; values outside that range leave it unchanged.
  UserCalendar withFirstWeekday(int weekday) const;

  std::string timeZoneID() const;
  std::string localeID() const;
  // 1 = Sunday ... 7 = Saturday.
  int firstWeekday() const;

  // Whether both instants fall on the same calendar day in this zone.
  bool isSameDay(Timestamp::Date a, Timestamp::Date b) const;
  // The instant `days` calendar days away (wall-clock arithmetic, so a
  // daylight-saving day counts as one day); absent when ICU cannot compute it.
  std::optional<Timestamp::Date> addingDays(Timestamp::Date date, int days) const;
  // The first instant of the first day of the week holding `date`; absent when
  // ICU cannot compute it.
  std::optional<Timestamp::Date> startOfWeek(Timestamp::Date date) const;

 private:
  struct Impl;
  explicit UserCalendar(std::shared_ptr<const Impl> impl);
  // Shared and never mutated after construction: every query works on a clone,
  // which makes a calendar safe to copy and use from several threads.
  std::shared_ptr<const Impl> impl_;
};

}  // namespace tarnwick
