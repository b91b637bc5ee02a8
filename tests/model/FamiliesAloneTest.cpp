// Families built on their own, without the model: what a constructor asks
// for is all the family needs.
#include <filesystem>

#include <QSignalSpy>
#include <QThreadPool>

#include "ServicesFixture.h"
#include "data/Timestamp.h"
#include "model/DailyBackups.h"
#include "model/Notices.h"

namespace tarnwick {
namespace {

using FamiliesAloneTest = test::ServicesTest;

TEST_F(FamiliesAloneTest, NoticesClearFiveSecondsAfterTheLastShowingOnTheirClock) {
  Notices notices(clock_);
  QSignalSpy changed(&notices, &Notices::noticeChanged);
  notices.show("Saved.");
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  // The same text again restarts the period without a notification.
  notices.show("Saved.");
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  clock_.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(notices.notice(), std::nullopt);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(FamiliesAloneTest, DailyBackupsCopyTheDatabaseOnTheirOwnPool) {
  writer_.createProject("App", std::nullopt, std::string("AP"), "human");
  clock_.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
  Platform platform;
  platform.clock = &clock_;
  platform.application = &application_;
  QThreadPool pool;
  DailyBackups backups(database_, platform, pool);
  ASSERT_TRUE(finish(backups.runIfNeeded()));
  EXPECT_TRUE(std::filesystem::exists(support() / "backups" / "tarnwick-2026-01-21.sqlite"));
  // Without a database there is nothing to copy, and nothing runs.
  DailyBackups none(nullptr, platform, pool);
  EXPECT_TRUE(none.runIfNeeded().isFinished());
  EXPECT_EQ(pool.activeThreadCount(), 0);
}

}  // namespace
}  // namespace tarnwick
