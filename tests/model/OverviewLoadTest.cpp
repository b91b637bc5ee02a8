#include <future>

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

}  // namespace
}  // namespace tarnwick::test
