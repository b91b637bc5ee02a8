// The refresh's variant of the board load: the data version it answers to,
// the usage figures it hands back and reuses, and a commit behind the
// snapshot's back.
#include <gtest/gtest.h>

#include "fixture/Database.h"
#include "fixture/Records.h"
#include "loading/LiveBoardLoader.h"

namespace tarnwick {
namespace {

using test::at;

// Uses the same fixed time and Monday week start throughout, so the week start stored in kept
// figures matches the next load unless a test changes it.
class LiveBoardLoaderLiveIT : public test::LoadingDatabaseTest {
 protected:
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  const UserCalendar calendar = UserCalendar("UTC", "en_GB").withFirstWeekday(2);

  // Tokens on cards are switched on for every load here. The callback runs once the snapshot is
  // taken, which gives a test a point at which to commit behind it.
  LiveBoardLoader::LiveLoad live(const std::optional<std::string>& projectId,
                                 const std::optional<LiveBoardLoader::UsageFigures>& reuse = std::nullopt,
                                 const std::function<void()>& afterSnapshot = {}) {
    return LiveBoardLoader::loadLive(*db, projectId, test::you(), now, calendar, true, reuse, afterSnapshot);
  }
};

TEST_F(LiveBoardLoaderLiveIT, GivesTheSameBoardAsLoadWithItsUsageFiguresAndVersion) {
  Project p = addProject("Tarnwick", "TW");
  Task a = addTask(makeTask(p, 1));
  addUsage("u1", p.id, a.id, 1500, "2026-03-03T10:00:00.000Z");
  auto result = live(p.id);
  auto plain = LiveBoardLoader::load(*db, p.id, test::you(), now, calendar, true);
  ASSERT_TRUE(result.board && plain);
  EXPECT_EQ(result.board->board, plain->board);
  ASSERT_TRUE(result.usage);
  EXPECT_EQ(result.usage->projectId, p.id);
  // The Monday before the fixed Wednesday; together with the project id it says what the figures
  // were read for.
  EXPECT_EQ(result.usage->weekStart, "2026-03-02T00:00:00.000Z");
  EXPECT_EQ(result.usage->usageByTask->at(a.id).totalTokens(), 1500);
  EXPECT_EQ(result.usage->weekUsage->totalTokens(), 1500);
  ASSERT_TRUE(result.dataVersion);
  // Nothing was committed since the load, so the database still reports the version the load
  // handed back.
  EXPECT_EQ(*result.dataVersion, db->dataVersion());
}

TEST_F(LiveBoardLoaderLiveIT, MatchingFiguresAreReusedAndOthersAreReadAgain) {
  Project p = addProject("Tarnwick", "TW");
  Task a = addTask(makeTask(p, 1));
  addUsage("u1", p.id, a.id, 1500, "2026-03-03T10:00:00.000Z");
  LiveBoardLoader::UsageFigures kept = *live(p.id).usage;

  // Committed after the figures were kept. A card still showing 1.5k proves that they were reused;
  // 2.5k would mean a new read.
  addUsage("u2", p.id, a.id, 1000, "2026-03-03T11:00:00.000Z");
  auto reused = live(p.id, kept);
  EXPECT_EQ(reused.board->board.columns[0].cards[0].usageText, "1.5k · ~$1.50");
  EXPECT_EQ(reused.usage, kept);

  // Each entry changes one of the fields that must agree before figures are reused, so a single
  // difference has to be enough to refuse them.
  const std::vector<std::function<void(LiveBoardLoader::UsageFigures&)>> mismatches{
      [](auto& f) { f.projectId = "another"; },
      [](auto& f) { f.weekStart = "2026-02-23T00:00:00.000Z"; },
      [](auto& f) { f.showTokensOnCards = false; },
  };
  for (const auto& mismatch : mismatches) {
    LiveBoardLoader::UsageFigures stale = kept;
    mismatch(stale);
    auto fresh = live(p.id, stale);
    EXPECT_EQ(fresh.board->board.columns[0].cards[0].usageText, "2.5k · ~$2.50");
    // The figures handed back are the newly read ones, 1500 + 1000, and not the stale ones passed
    // in.
    EXPECT_EQ(fresh.usage->usageByTask->at(a.id).totalTokens(), 2500);
  }
}

TEST_F(LiveBoardLoaderLiveIT, KeptPlanTotalsHoldWhileThePlanKeepsItsTasks) {
  Project p = addProject("Tarnwick", "TW");
  addPlan("plan-a", p.id, "A");
  addPlan("plan-b", p.id, "B");
  Task one = makeTask(p, 1);
  one.planId = "plan-a";
  addTask(one);
  Task two = makeTask(p, 2);
  two.planId = "plan-b";
  addTask(two);
  addUsage("u1", p.id, one.id, 1000, "2026-03-03T10:00:00.000Z");
  addUsage("u2", p.id, two.id, 2000, "2026-03-03T10:00:00.000Z");
  LiveBoardLoader::UsageFigures kept = *live(p.id).usage;
  // Gives 0 for a plan without usage and -1 for a plan without a row, so a missing plan cannot
  // pass for an unused one.
  auto planTokens = [](const LiveBoardLoader::LiveLoad& load, const std::string& plan) -> int64_t {
    for (const PlanRowVM& row : load.board->planRows) {
      if (row.id == plan) return row.usage ? row.usage->totalTokens() : 0;
    }
    return -1;
  };

  // A row written behind the kept figures' back stays unseen while the
  // plans keep their tasks...
  addUsage("u3", p.id, one.id, 500, "2026-03-03T11:00:00.000Z");
  auto same = live(p.id, kept);
  EXPECT_EQ(planTokens(same, "plan-a"), 1000);
  // ...and moving a task re-reads exactly the plans whose tasks changed.
  exec("UPDATE tasks SET plan_id = 'plan-b' WHERE id = '" + one.id + "'");
  // Starts again from the same kept figures. Both plans changed their tasks, so both are read
  // again: plan-a is left with nothing, and plan-b gets 2000 + 1000 + 500, including the row that
  // went unseen above.
  auto moved = live(p.id, kept);
  EXPECT_EQ(planTokens(moved, "plan-a"), 0);
  EXPECT_EQ(planTokens(moved, "plan-b"), 3500);
  auto plain = LiveBoardLoader::load(*db, p.id, test::you(), now, calendar, true);
  // After the re-read the rows must equal those of a load that had no kept figures.
  EXPECT_EQ(moved.board->planRows, plain->planRows);
}

TEST_F(LiveBoardLoaderLiveIT, ACommitBehindTheSnapshotIsMissingAndLeavesTheVersionBehind) {
  Project p = addProject("Tarnwick", "TW");
  addTask(makeTask(p, 1));
  // The second task is committed after the snapshot was taken but before the load returns.
  auto result = live(p.id, std::nullopt, [&] {
    Task late = makeTask(p, 2);
    late.title = "Late";
    addTask(late);
  });
  ASSERT_TRUE(result.board);
  EXPECT_EQ(result.board->board.columns[0].cards.size(), 1u);
  ASSERT_TRUE(result.dataVersion);
  // The version handed back belongs to the snapshot, not to the moment of return. Were it the
  // newer one, a caller comparing versions would take the board for current and miss the late
  // task.
  EXPECT_NE(*result.dataVersion, db->dataVersion());
}

// The database is empty, so there is no first open project to fall back on.
TEST_F(LiveBoardLoaderLiveIT, NoProjectGivesNoBoardAndNoFigures) {
  auto result = live(std::nullopt);
  EXPECT_FALSE(result.board);
  EXPECT_FALSE(result.usage);
}

}  // namespace
}  // namespace tarnwick
