// Relative wording of stored timestamps, with the calendar rules that decide
// "same day" and "Yesterday" checked in a zone with daylight-saving changes.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixture/Clock.h"
#include "loading/RelativeTime.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

class RelativeTimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::pinClockSettings(); }

  static RelativeTime berlin(const std::string& now) {
    return RelativeTime{at(now), UserCalendar("Europe/Berlin", "en_GB")};
  }
};

struct Wording {
  const char* name;
  std::string now;  // UTC
  std::string instant;
  std::string shortText, mediumText, longText;
};

TEST_F(RelativeTimeTest, WordsEveryRowOfTheScale) {
  // 2026-03-03 12:00 UTC is 13:00 in Berlin.
  const std::string now = "2026-03-03T12:00:00.000Z";
  const Timestamp::Date n = at(now);
  const std::vector<Wording> cases = {
      {"unparsable", now, "yesterday-ish", "", "", ""},
      {"empty", now, "", "", "", ""},
      {"one second ahead", now, ago(n, -1), "now", "just now", "just now"},
      {"a week ahead", now, ago(n, -7 * 86400), "now", "just now", "just now"},
      {"59 s", now, ago(n, 59), "now", "just now", "just now"},
      {"60 s", now, ago(n, 60), "1m", "1 min ago", "1 minute ago"},
      {"119 s", now, ago(n, 119), "1m", "1 min ago", "1 minute ago"},
      {"120 s", now, ago(n, 120), "2m", "2 min ago", "2 minutes ago"},
      {"3599 s", now, ago(n, 3599), "59m", "59 min ago", "59 minutes ago"},
      {"3600 s", now, ago(n, 3600), "1h", "1 hr ago", "1 hour ago"},
      {"5 h 59 min", now, ago(n, 5 * 3600 + 59 * 60), "5h", "5 hr ago", "5 hours ago"},
      {"without fraction", now, "2026-03-03T11:30:00Z", "30m", "30 min ago", "30 minutes ago"},
      {"two days back", now, "2026-03-01T12:00:00.000Z", "1 Mar", "1 Mar", "1 Mar"},
      {"same day last year", now, "2025-03-03T12:00:00.000Z", "3 Mar", "3 Mar", "3 Mar"},
      // 00:20 in Berlin: the minute rule comes before the calendar.
      {"30 min across midnight", "2026-03-02T23:20:00.000Z", "2026-03-02T22:50:00.000Z", "30m", "30 min ago",
       "30 minutes ago"},
      {"90 min across midnight", "2026-03-02T23:20:00.000Z", "2026-03-02T21:50:00.000Z", "Yesterday", "Yesterday",
       "Yesterday"},
      // 23:30 and 00:30 of the same Berlin day.
      {"23 h same day", "2026-03-03T22:30:00.000Z", "2026-03-02T23:30:00.000Z", "23h", "23 hr ago", "23 hours ago"},
      // Spring forward (29 Mar): 00:30 on the 30th, the instant at 00:10 on the
      // 29th is more than 23 hours but only one calendar day back.
      {"day before a short day", "2026-03-29T22:30:00.000Z", "2026-03-28T23:10:00.000Z", "Yesterday", "Yesterday",
       "Yesterday"},
      // Fall back (25 Oct): 23:30 on the 25th; 22:00 on the 24th is 26.5 hours
      // back and still the day before.
      {"day before a long day", "2026-10-25T22:30:00.000Z", "2026-10-24T20:00:00.000Z", "Yesterday", "Yesterday",
       "Yesterday"},
      {"two days before a long day", "2026-10-25T22:30:00.000Z", "2026-10-23T20:00:00.000Z", "23 Oct", "23 Oct",
       "23 Oct"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RelativeTime time = berlin(c.now);
    EXPECT_EQ(time.shortText(c.instant), c.shortText);
    EXPECT_EQ(time.mediumText(c.instant), c.mediumText);
    EXPECT_EQ(time.longText(c.instant), c.longText);
  }
}

TEST_F(RelativeTimeTest, SharedMonthDayFormatterIsSafeAcrossThreads) {
  const Timestamp::Date instant = at("2026-12-09T12:00:00.000Z");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        if (RelativeTime::monthDay(instant) != "9 Dec") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace tarnwick
