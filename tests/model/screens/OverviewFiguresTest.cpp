/*
 * Checks the numbers and texts of the overview page, from single helpers up to the complete mapped
 * result. The helpers choose axis ticks, bar widths, notes and day names. The mapper takes a
 * snapshot, applies them and also answers which day or band lies under the pointer. One thirty-day
 * snapshot with easily recalculated values serves both the hover tests and the full mapping.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "model/bridge/OverviewMap.h"
#include "model/screens/OverviewFigures.h"

namespace tarnwick {
namespace {

using OverviewData::Snapshot;

TEST(OverviewFigures, AxisLabelDays) {
  struct Case {
    std::size_t n;
    std::vector<int> burnUp;
    std::vector<int> tokens;
  };
  // From four days on, the token ticks fit thirds of the last index, rounded: for 30 days 29 / 3 =
  // 9.67 gives 10 and 19.33 gives 19, with 0 and 29 at the ends. The burn-up ticks are the same
  // without the last one. With three days, both label each day.
  const std::vector<Case> cases{
      {0, {}, {}},
      {3, {0, 1, 2}, {0, 1, 2}},
      {4, {0, 1, 2}, {0, 1, 2, 3}},
      {5, {0, 1, 3}, {0, 1, 3, 4}},
      {6, {0, 2, 3}, {0, 2, 3, 5}},
      {7, {0, 2, 4}, {0, 2, 4, 6}},
      {8, {0, 2, 5}, {0, 2, 5, 7}},
      {30, {0, 10, 19}, {0, 10, 19, 29}},
      {31, {0, 10, 20}, {0, 10, 20, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OverviewFigures::burnUpTicks(c.n), c.burnUp) << c.n;
    EXPECT_EQ(OverviewFigures::tokenTicks(c.n), c.tokens) << c.n;
  }
}

TEST(OverviewFigures, NotesHeadlinesAndCounts) {
  EXPECT_EQ(OverviewFigures::deltaNote(0), "same as before");
  EXPECT_EQ(OverviewFigures::deltaNote(5), "+5 vs previous");
  EXPECT_EQ(OverviewFigures::deltaNote(-4), "-4 vs previous");
  // Without a figure to compare, the note is a single space and not an empty text.
  EXPECT_EQ(OverviewFigures::deltaNote(std::nullopt), " ");

  struct Share {
    int64_t attributed, unattributed;
    const char* headline;
  };
  // The share is attributed / (attributed + unattributed), and a half rounds up: 1 / 8 = 12.5
  // gives 13. Zero over zero counts as 0%.
  for (const Share& s : std::vector<Share>{{300, 100, "75% on tasks"},
                                           {1, 7, "13% on tasks"},
                                           {1, 2, "33% on tasks"},
                                           {2, 1, "67% on tasks"},
                                           {5, 0, "100% on tasks"},
                                           {0, 0, "0% on tasks"}}) {
    Snapshot snapshot;
    snapshot.attributedTokens = s.attributed;
    snapshot.unattributedTokens = s.unattributed;
    // Untracked tokens must stay out of the share. If they counted, the first case would be 300 /
    // 440, or 68%, and not 75%.
    snapshot.untrackedTokens = 40;
    const TokensWentFigures went = OverviewMap::from(snapshot, {}).tokensWent;
    EXPECT_EQ(went.headline.toStdString(), s.headline);
  }

  EXPECT_EQ(OverviewFigures::taskCount(1), "1 task");
  EXPECT_EQ(OverviewFigures::taskCount(0), "0 tasks");
  EXPECT_EQ(OverviewFigures::taskCount(4), "4 tasks");
}

TEST(OverviewFigures, BarWidths) {
  // 0.001 * 150 is 0.15, which is raised to the minimum width of 2.
  EXPECT_DOUBLE_EQ(OverviewFigures::shareBarWidth(0.001, 150), 2);
  EXPECT_DOUBLE_EQ(OverviewFigures::shareBarWidth(1, 150), 150);

  using Bar = OverviewFigures::ExpensiveBar;
  EXPECT_EQ(OverviewFigures::expensiveBar(1000, 0, 1000), (Bar{34, 0}));
  EXPECT_EQ(OverviewFigures::expensiveBar(1, 0, 1000), (Bar{2, 0}));
  EXPECT_EQ(OverviewFigures::expensiveBar(1000, 1000, 1000), (Bar{0, 34}));
  // The second number is a part of the first, not an addition to it. The whole bar is 34 * 500 /
  // 1000 = 17 wide, and 250 of 500 gives each part half of that.
  EXPECT_EQ(OverviewFigures::expensiveBar(500, 250, 1000), (Bar{8.5, 8.5}));
  // A maximum of zero must not be divided by, and the bar keeps its minimum width.
  EXPECT_EQ(OverviewFigures::expensiveBar(0, 0, 0), (Bar{2, 0}));
}

TEST(OverviewFigures, Days) {
  EXPECT_EQ(OverviewFigures::humanDay("2026-12-31"), "31 Dec");
  EXPECT_EQ(OverviewFigures::humanDay("2026-01-05"), "5 Jan");
  EXPECT_EQ(OverviewFigures::humanDay("not a day"), "not a day");
  // Well formed but not a calendar day, so the text is returned as it came.
  EXPECT_EQ(OverviewFigures::humanDay("2026-02-30"), "2026-02-30");

  const auto now = Timestamp::date("2026-01-21T12:00:00.000Z").value();
  // A day becomes its midnight in UTC. Text that is no day falls back to the given time.
  EXPECT_EQ(Timestamp::string(OverviewFigures::day("2026-12-31", now)), "2026-12-31T00:00:00.000Z");
  EXPECT_EQ(OverviewFigures::day("garbage", now), now);
}

TEST(OverviewFigures, TokenAxisAimsAtFourWholeTicks) {
  using Axis = OverviewFigures::AxisSteps;
  // The parts are the step, the top of the axis and the ticks. The top is a multiple of the step
  // that reaches the maximum, so 1,600,000 with a step of a million goes up to 2,000,000.
  EXPECT_EQ(OverviewFigures::niceAxis(1500), (Axis{500, 1500, {0, 500, 1000, 1500}}));
  // The step does not go below one, so even an empty chart has an axis from 0 to 1.
  EXPECT_EQ(OverviewFigures::niceAxis(0), (Axis{1, 1, {0, 1}}));
  EXPECT_EQ(OverviewFigures::niceAxis(2), (Axis{1, 2, {0, 1, 2}}));
  EXPECT_EQ(OverviewFigures::niceAxis(1'600'000), (Axis{1'000'000, 2'000'000, {0, 1'000'000, 2'000'000}}));
  // The tooltip is centred on the point, 50 - 40 / 2 = 30, then kept inside the chart: at 295 it
  // stops at 300 - 40 = 260, and near the left edge at 0.
  EXPECT_DOUBLE_EQ(OverviewFigures::tooltipX(50, 40, 300), 30);
  EXPECT_DOUBLE_EQ(OverviewFigures::tooltipX(295, 40, 300), 260);
  EXPECT_DOUBLE_EQ(OverviewFigures::tooltipX(2, 40, 300), 0);
}

Snapshot thirtyDays() {
  Snapshot snapshot;
  for (int i = 0; i < 30; ++i) {
    // The month is written out and the day padded to two digits, so the texts match the keys the
    // lookups below expect.
    const std::string day = "2026-01-" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    // Created runs two ahead of done on each day, so index 9, 10 January, reads 11 and 9.
    snapshot.burnUp.push_back({day, i + 2, i});
    // Only index 20, 21 January, has tokens.
    snapshot.tokensPerDay.push_back({day, i == 20 ? 1500 : 0, 0, 0});
  }
  snapshot.cycle = {{"< 1h", 0, true}, {"1–4h", 0, true}, {"4h–1d", 2, true}, {"1–3d", 1, false}, {"> 3d", 0, false}};
  return snapshot;
}

TEST(OverviewMapReadouts, HoverPicksTheNearestDayOrBand) {
  const Snapshot snapshot = thirtyDays();
  const auto now = Timestamp::date("2026-01-31T12:00:00.000Z").value();
  EXPECT_EQ(OverviewMap::burnDayAt(snapshot, 9.5, now), "2026-01-10");  // midway: the earlier
  EXPECT_EQ(OverviewMap::burnDayAt(snapshot, 9.51, now), "2026-01-11");
  // Positions beyond either end of the burn-up chart are held at its first or last day.
  EXPECT_EQ(OverviewMap::burnDayAt(snapshot, -3, now), "2026-01-01");
  EXPECT_EQ(OverviewMap::burnDayAt(snapshot, 80, now), "2026-01-30");
  EXPECT_EQ(OverviewMap::burnDayAt(Snapshot{}, 1, now), "");

  EXPECT_EQ(OverviewMap::tokenDayAt(snapshot, 20.4), "2026-01-21");
  // Token bars are bands centred on whole numbers. -0.6 lies left of the first band, and unlike
  // the burn-up line it is not moved to the nearest day.
  EXPECT_EQ(OverviewMap::tokenDayAt(snapshot, -0.6), "");
  EXPECT_EQ(OverviewMap::bucketAt(snapshot, 3.2), "1–3d");

  const auto lines = [](const QVariant& readout) { return readout.toMap()["lines"].toStringList(); };
  EXPECT_EQ(lines(OverviewMap::burnReadout(snapshot, "2026-01-10")),
            (QStringList{"10 Jan", "Created 11", "Done 9"}));
  EXPECT_EQ(lines(OverviewMap::tokenReadout(snapshot, "2026-01-21")),
            (QStringList{"21 Jan", "On task 1.5k", "Unattributed 0"}));
  EXPECT_EQ(lines(OverviewMap::cycleReadout(snapshot, "1–3d")), (QStringList{"1–3d", "1 task"}));
  EXPECT_EQ(lines(OverviewMap::cycleReadout(snapshot, "< 1h")), (QStringList{"< 1h", "0 tasks"}));
  // A day outside the snapshot gives a null readout, not one filled with zeros.
  EXPECT_TRUE(OverviewMap::tokenReadout(snapshot, "2025-12-01").isNull());
}

TEST(OverviewMap, DisplayTexts) {
  Snapshot snapshot = thirtyDays();
  // Five cells come out of these seven fields. The 3 is not the value of any cell, and the last
  // field is nullopt.
  snapshot.kpis = {12, 7, 3, 2, 1'234'567, 12.4, std::nullopt};
  snapshot.expensive = {{"a", "45", "Big", 1000, 3.456, 0}, {"b", "46", "Small", 1, 0, 0}};
  snapshot.milestones = {{"Beta", 3, 7}, {"Empty", 0, 0}};
  snapshot.whoClosed = {{"zed", 2, 0.5}};
  snapshot.followUpTokens = 1500;
  snapshot.modelMix = {{"opus", 9}, {"sonnet", 3}};
  const OverviewFiguresValue figures = OverviewMap::from(snapshot, {"TW", nullptr});

  QStringList values, notes;
  for (const QVariant& cell : figures.kpis) {
    values << cell.value<OverviewKpi>().value;
    notes << cell.value<OverviewKpi>().note;
  }
  EXPECT_EQ(values, (QStringList{"12", "7", "2", "1.23M", "~$12"}));
  EXPECT_EQ(notes, (QStringList{" ", " ", " ", " ", " "}));

  const ExpensiveFigures expensive = figures.expensive;
  EXPECT_TRUE(expensive.showsCost);
  const QVariantList rows = expensive.rows;
  // The stored key is just the number, and the prefix passed to from() is put in front of it.
  EXPECT_EQ(rows[0].value<ExpensiveRow>().key, "TW-45");
  EXPECT_EQ(rows[0].value<ExpensiveRow>().cost, "~$3.46");
  // A cost of zero is shown as a dash, not as a price of nothing.
  EXPECT_EQ(rows[1].value<ExpensiveRow>().cost, "\u2014");
  // With the first cost cleared no row has one left, so the cost is no longer shown at all.
  snapshot.expensive[0].usd = 0;
  EXPECT_FALSE(OverviewMap::from(snapshot, {}).expensive.showsCost);

  const QVariantList milestones = figures.milestones;
  EXPECT_EQ(milestones[0].value<OverviewMilestone>().count, "3/7");
  EXPECT_DOUBLE_EQ(milestones[0].value<OverviewMilestone>().fraction, 3.0 / 7.0);
  EXPECT_EQ(milestones[1].value<OverviewMilestone>().count, "0/0");
  // A milestone without tasks has a fraction of 0, which avoids dividing zero by zero.
  EXPECT_DOUBLE_EQ(milestones[1].value<OverviewMilestone>().fraction, 0);

  const ActorValue zed = figures.whoClosed.rows[0].value<WhoClosedRow>().actor;
  // Nothing but the id is supplied for this actor, so the name repeats it, the initials are its
  // first two letters in capitals, and the hue is a fixed one.
  EXPECT_EQ(zed.displayName, "zed");
  EXPECT_EQ(zed.initials, "ZE");
  EXPECT_EQ(zed.hueHex, "4A505C");

  const TokensWentFigures went = figures.tokensWent;
  EXPECT_EQ(went.followUp, "incl. follow-up 1.5k");
  EXPECT_EQ(went.models, "opus, sonnet");
  EXPECT_EQ(went.untracked, "");

  const BurnUpFigures burnUp = figures.burnUp;
  // The end labels are the last day's values: 29 + 2 created and 29 done.
  EXPECT_EQ(burnUp.endCreated, "31");
  EXPECT_EQ(burnUp.endCompleted, "29");
  // Axis labels are escaped for rich text, or "<" could be read as the start of a tag.
  EXPECT_EQ(figures.cycle.axisLabels.front(), "&lt; 1h");
  QStringList tokenTicks;
  for (const QVariant& tick : figures.tokens.ticks) tokenTicks << tick.value<ChartTick>().label;
  // These are the tick indexes 0, 10, 19 and 29 as days, one higher because the month starts at 1.
  EXPECT_EQ(tokenTicks, (QStringList{"1 Jan", "11 Jan", "20 Jan", "30 Jan"}));
}

}  // namespace
}  // namespace tarnwick
