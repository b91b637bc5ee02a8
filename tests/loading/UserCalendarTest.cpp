// Calendar facts in a zone and locale: the week's first instant with either
// first weekday, across a daylight-saving change, and the locale's default.
#include <gtest/gtest.h>

#include "fixture/Clock.h"
#include "loading/UserCalendar.h"

namespace tarnwick {
namespace {

using test::at;

TEST(UserCalendarTest, WeekStartsAtMidnightOfTheFirstWeekday) {
  test::pinClockSettings();
  struct Case {
    const char* name;
    const char* zone;
    int firstWeekday;
    const char* date;
    const char* start;
  };
  const std::vector<Case> cases = {
      // Wednesday 4 March 2026.
      {"Monday start, UTC", "UTC", 2, "2026-03-04T12:00:00.000Z", "2026-03-02T00:00:00.000Z"},
      {"Sunday start, UTC", "UTC", 1, "2026-03-04T12:00:00.000Z", "2026-03-01T00:00:00.000Z"},
      {"on the first day itself", "UTC", 2, "2026-03-02T00:00:00.000Z", "2026-03-02T00:00:00.000Z"},
      {"just before it", "UTC", 2, "2026-03-01T23:59:59.999Z", "2026-02-23T00:00:00.000Z"},
      // 23:30 UTC on Sunday is already Monday in Berlin.
      {"zone decides the day", "Europe/Berlin", 2, "2026-03-01T23:30:00.000Z", "2026-03-01T23:00:00.000Z"},
      // Tuesday 31 March, after the switch to summer time: Monday 30 March
      // 00:00 CEST is 22:00 UTC the day before.
      {"after a daylight-saving change", "Europe/Berlin", 2, "2026-03-31T10:00:00.000Z", "2026-03-29T22:00:00.000Z"},
      // The week of the switch starts in winter time.
      {"across a daylight-saving change", "Europe/Berlin", 2, "2026-03-29T10:00:00.000Z",
       "2026-03-22T23:00:00.000Z"},
      {"across the year end", "UTC", 2, "2027-01-01T08:00:00.000Z", "2026-12-28T00:00:00.000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserCalendar calendar = UserCalendar(c.zone, "en_GB").withFirstWeekday(c.firstWeekday);
    auto start = calendar.startOfWeek(at(c.date));
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(Timestamp::string(*start), c.start);
  }
}

TEST(UserCalendarTest, FirstWeekdayComesFromTheLocale) {
  EXPECT_EQ(UserCalendar("UTC", "en_US").firstWeekday(), 1);
  EXPECT_EQ(UserCalendar("UTC", "de_DE").firstWeekday(), 2);
  EXPECT_EQ(UserCalendar("UTC", "en_US").withFirstWeekday(2).firstWeekday(), 2);
  EXPECT_EQ(UserCalendar("UTC", "en_US").withFirstWeekday(9).firstWeekday(), 1);
}

TEST(UserCalendarTest, CurrentFollowsTheProcessDefaults) {
  test::pinClockSettings();
  UserCalendar current = UserCalendar::current();
  EXPECT_EQ(current.timeZoneID(), "UTC");
  EXPECT_EQ(current.firstWeekday(), 1);
}

}  // namespace
}  // namespace tarnwick
