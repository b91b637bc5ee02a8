#include <atomic>
#include <future>
#include <memory>

#include "ModelFixture.h"
#include "model/OverviewMetrics.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "model/bridge/KeyedListModel.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

TEST_F(ModelTest, ALateLoadOfAnotherRangeNeverReplacesTheSelectedRangesFigures) {
  const auto now = std::chrono::system_clock::now();
  clock.setNow(now);
  const std::string p = project("Tarn", "TW");
  const std::string old = task(p, "Old");
  plainSQL("UPDATE tasks SET created_at = '" + Timestamp::string(now - std::chrono::hours(24 * 20)) +
           "' WHERE id = '" + old + "'");
  AppModel& m = makeModel();
  refreshed();
  m.navigation().select(BoardTab::overview);
  ASSERT_TRUE(waitUntil([&] { return m.overview().metrics().has_value(); }));
  EXPECT_EQ(m.overview().metrics()->burnUp.size(), 7u);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  m.overview().setLoadHook([released](OverviewRange range) {
    if (range == OverviewRange::week) released.wait_for(std::chrono::seconds(10));
  });
  QFuture<void> week = m.overview().load();
  ASSERT_TRUE(finished(m.overview().setRange(OverviewRange::month)));
  EXPECT_EQ(m.overview().metrics()->burnUp.size(), 21u);

  release.set_value();
  ASSERT_TRUE(finished(week));
  EXPECT_EQ(m.overview().range(), OverviewRange::month);
  EXPECT_EQ(m.overview().metrics()->burnUp.size(), 21u);
}

// A switch on the overview asks for the figures twice, from the switch and
// from the board it installs: one read serves both. A load asked for after
// another board read started reads again, even with one still in flight.
TEST_F(ModelTest, AProjectSwitchOnTheOverviewReadsItsFiguresOnceAndANewerBoardReadsThemAgain) {
  const std::string first = project("Tarn", "TW");
  const std::string second = project("Wick", "WI");
  task(second, "Parser");
  AppModel& m = makeModel();
  refreshed();
  m.navigation().select(BoardTab::overview);
  ASSERT_TRUE(waitUntil([&] { return m.overview().metrics().has_value(); }));

  auto reads = std::make_shared<std::atomic<int>>(0);
  m.overview().setLoadHook([reads](OverviewRange) { ++*reads; });
  m.navigation().switchProject(m.navigation().selectedProjectID() == first ? second : first);
  ASSERT_TRUE(waitUntil([&] { return reads->load() > 0; }));
  ASSERT_TRUE(stillFor(100, [&] { return reads->load(); }));
  EXPECT_EQ(reads->load(), 1);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  m.overview().setLoadHook([reads, released](OverviewRange) {
    ++*reads;
    released.wait_for(std::chrono::seconds(10));
  });
  QFuture<void> held = m.overview().load();
  ASSERT_TRUE(waitUntil([&] { return reads->load() == 2; }));
  // Asked again before any board read: the same load.
  QFuture<void> same = m.overview().load();
  // Asked after a board read started: a read of its own.
  QFuture<void> board = m.boardRefresh().refresh();
  QFuture<void> newer = m.overview().load();
  ASSERT_TRUE(waitUntil([&] { return reads->load() == 3; }));
  // The board it installs asks once more, while that read is in flight.
  ASSERT_TRUE(finished(board));
  release.set_value();
  for (const QFuture<void>& load : {held, same, newer}) ASSERT_TRUE(finished(load));
  EXPECT_EQ(reads->load(), 3);
}

}  // namespace
}  // namespace tarnwick::test
