// UTC day arithmetic under the overview: day texts, days of times before 1970
// and the length cap of a day series.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/overview/OverviewData.h"
#include "core/overview/UtcDays.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

Timestamp::Date at(const char* text) { return Timestamp::date(text).value(); }

TEST(OverviewUtcDaysTest, DayOfATimeAndItsText) {
  struct Case {
    const char* time;
    const char* day;
  };
  // The first two cases are the first and last millisecond of one day, so the end of a day must
  // not round up. The 1969 time is -1 ms from the epoch: dividing toward zero would give day 0,
  // 1970-01-01, while rounding down gives day -1.
  const std::vector<Case> cases{{"2025-03-10T00:00:00.000Z", "2025-03-10"},
                                {"2025-03-10T23:59:59.999Z", "2025-03-10"},
                                {"2024-02-29T12:00:00Z", "2024-02-29"},
                                {"1969-12-31T23:59:59.999Z", "1969-12-31"},  // rounds down, not toward 1970
                                {"1900-01-01T06:00:00.000Z", "1900-01-01"}};
  for (const auto& c : cases) {
    EXPECT_EQ(UtcDays::text(UtcDays::dayOf(at(c.time))), c.day) << c.time;
    EXPECT_EQ(Timestamp::string(UtcDays::startOf(UtcDays::dayOf(at(c.time)))), std::string(c.day) + "T00:00:00.000Z");
  }
  // A year below 1000 is padded to four digits, which keeps day texts the same length and in date
  // order when compared as strings.
  EXPECT_EQ(UtcDays::text(std::chrono::sys_days{std::chrono::year{987} / 6 / 5}), "0987-06-05");
}

TEST(OverviewUtcDaysTest, SeriesRunsThroughTheLastDayAndStopsAtTheCap) {
  // Only 31 hours apart, yet three days: each calendar day touched counts, the last one included,
  // and 2025 has no 29 February.
  auto days = UtcDays::series(at("2025-02-27T18:00:00Z"), at("2025-03-01T01:00:00Z"));
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(UtcDays::text(days[0]), "2025-02-27");
  EXPECT_EQ(UtcDays::text(days[2]), "2025-03-01");

  EXPECT_EQ(UtcDays::series(at("2025-03-10T00:00:00Z"), at("2025-03-10T23:00:00Z")).size(), 1u);
  // One second apart, but the end falls on an earlier day than the start, so the series is empty.
  EXPECT_TRUE(UtcDays::series(at("2025-03-11T00:00:00Z"), at("2025-03-10T23:59:59Z")).empty());

  // These five years span 1,828 days. The cap keeps 1,001 of them, so first and last lie 1,000
  // days apart.
  auto capped = UtcDays::series(at("2020-01-01T00:00:00Z"), at("2025-01-01T00:00:00Z"));
  ASSERT_EQ(capped.size(), UtcDays::seriesLimit);
  EXPECT_EQ(capped.back() - capped.front(), std::chrono::days{1000});
}

// Ranges the app never asks for still give a sound answer instead of
// overflowing the clock.
TEST(OverviewUtcDaysTest, ExtremeRangesOnAnEmptyDatabaseStayInRange) {
  test::TempDir folder;
  auto database = TarnwickDatabase::open(folder / "tarnwick.sqlite");
  const Timestamp::Date now = at("2025-03-10T12:00:00Z");

  auto load = [&](std::optional<std::string> projectId, OverviewData::Range range) {
    return database->read([&](SQLite::Database& db) { return OverviewData::load(db, projectId, range, now, {}); });
  };
  // The window is held to 36,500 days with today as one of them, so it starts on 1925-04-05. The
  // series cap then cuts it at its far end, which is why the last day is not today.
  auto huge = load(std::string("p"), OverviewData::Range::days(INT64_MAX));
  ASSERT_EQ(huge.burnUp.size(), UtcDays::seriesLimit);
  EXPECT_EQ(huge.burnUp.back().day, "1927-12-31");  // 36,499 days back, then 1,000 days on
  EXPECT_EQ(huge.kpis.completedDelta, 0);

  // A window of n days starts n - 1 days before today: 0 would start tomorrow, and for INT64_MIN
  // that subtraction alone would overflow.
  for (int64_t n : {int64_t{0}, int64_t{-3}, INT64_MIN}) {
    auto none = load(std::nullopt, OverviewData::Range::days(n));
    EXPECT_TRUE(none.burnUp.empty()) << n;  // the window would start after today
    EXPECT_EQ(none.burnUpTitle, "No activity yet");
  }
  EXPECT_EQ(load(std::nullopt, OverviewData::Range::days(1)).burnUp.size(), 1u);
}

}  // namespace
}  // namespace tarnwick
