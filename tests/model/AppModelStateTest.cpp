// The model's state as built, its notification rules, the notice timer and
// the small value types it holds.
#include "ModelFixture.h"
#include "core/ActivityMarker.h"

#include "core/TaskKey.h"
#include "model/AppearanceSetting.h"
#include "model/Trash.h"
#include "model/PaletteSearch.h"
#include "core/Writer.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/OverviewMetrics.h"
#include "model/AgentSetup.h"
#include "model/GitSchedule.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "model/SettingsTab.h"
#include "model/bridge/KeyedListModel.h"
#include "model/Navigation.h"
#include "model/Notices.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Checks the model as it is built under different conditions, then its change signals, its timed
// notices and the small parsers and enums it relies on. The fixture's fake clock, application and
// platform stand in for the real ones, so timers run only when a test advances the clock, and
// settings that matter at start are made before the model is created. This helper makes a capture
// setup that differs from the default only in its scene. The plain tests at the end need no model
// and call static functions and value types directly.
CaptureConfig capturing(const std::string& scene) {
  CaptureConfig config;
  config.scene = scene;
  return config;
}

// The model is built but not refreshed, so these are its values before any board has been read.
TEST_F(ModelTest, FreshModelStartsOnTheBoardWithTheInspectorAndAWeekOfOverview) {
  AppModel& m = makeModel();
  EXPECT_EQ(m.navigation().currentTab(), BoardTab::board);
  EXPECT_EQ(m.currentTabText(), "Board");
  EXPECT_EQ(m.overview().range(), OverviewRange::week);
  EXPECT_EQ(m.overviewRangeText(), "7 days");
  EXPECT_TRUE(m.inspectorVisible());
  EXPECT_TRUE(m.windowVisible());
  EXPECT_FALSE(m.boardRefresh().loaded());
  // -1 stands for no data version read yet; the sheet value further down uses -1 in the same way
  // for no open sheet.
  EXPECT_EQ(m.boardRefresh().lastDataVersion(), -1);
  EXPECT_EQ(m.createSheetValue(), -1);
  EXPECT_TRUE(m.writer());
  EXPECT_EQ(m.git().linker().gitPath, "/usr/bin/git");
  EXPECT_FALSE(m.boardRefresh().hasObserver());
  EXPECT_FALSE(m.boardRefresh().isPolling());
  // Every column is there even before a board arrives.
  EXPECT_EQ(m.columnsModel()->count(), 4);
}

// Live updates are asked for here, so it is the lack of a database that keeps the observer and the
// poll from starting.
TEST_F(ModelTest, WithoutADatabaseThereIsNoWriterObserverOrPollAndARefreshChangesNothing) {
  AppModel& m = makeModel(/*liveUpdates=*/true, /*withDatabase=*/false);
  EXPECT_FALSE(m.writer());
  EXPECT_FALSE(m.boardRefresh().hasObserver());
  EXPECT_FALSE(m.boardRefresh().isPolling());
  EXPECT_EQ(clock.pendingWaits(), 0);

  QSignalSpy anySignal(&m, &AppModel::loadedChanged);
  QSignalSpy branch(&m, &AppModel::currentBranchChanged);
  QFuture<void> done = m.boardRefresh().refresh();
  // With nothing to read, refresh returns a future that is already finished. Events are still
  // processed before counting, so that a queued signal would be noticed.
  EXPECT_TRUE(done.isFinished());
  QCoreApplication::processEvents();
  EXPECT_EQ(anySignal.count(), 0);
  EXPECT_EQ(branch.count(), 0);
  EXPECT_EQ(m.boardRefresh().lastDataVersion(), -1);
}

TEST_F(ModelTest, LiveUpdatesObserveTheSignalAndPollEveryFiveSecondsWhenInactive) {
  // The poll's first wait is scheduled while the model is built, so the application has to be
  // inactive before that.
  application.setActive(false);
  AppModel& m = makeModel(/*liveUpdates=*/true);
  EXPECT_TRUE(m.boardRefresh().hasObserver());
  EXPECT_TRUE(m.boardRefresh().isPolling());
  ASSERT_EQ(clock.pendingDelays().size(), 1u);
  EXPECT_EQ(clock.pendingDelays().front(), 5s);
}

// The observer is an addition to the poll, not a condition for it: losing the signal folder must
// not stop the updates.
TEST_F(ModelTest, AnUnusableSignalFolderLeavesThePollToKeepTheBoardLive) {
  TempDir runtime;
  // A plain file takes the name of the folder, so the folder cannot be created. The variable has
  // to point there before the model is built.
  writeFile(runtime / "tarnwick", "a file where the signal folder belongs");
  ScopedEnv variable("XDG_RUNTIME_DIR", runtime.path().string());
  AppModel& m = makeModel(/*liveUpdates=*/true);
  EXPECT_FALSE(m.boardRefresh().hasObserver());
  EXPECT_TRUE(m.boardRefresh().isPolling());
}

TEST_F(ModelTest, ObservedPropertiesNotifyOnlyOnARealChangeExceptTheListsWithoutEquality) {
  AppModel& m = makeModel();
  QSignalSpy query(&m, &AppModel::paletteQueryChanged);
  m.setPaletteQuery("abc");
  m.setPaletteQuery("abc");
  EXPECT_EQ(query.count(), 1);

  // The trash list is set from empty to empty and still notifies, because its rows are not
  // compared. The palette results further down are compared, so the same step there gives no
  // signal.
  QSignalSpy trash(&m.trash(), &Trash::tasksChanged);
  m.trash().setTasks({});
  EXPECT_EQ(trash.count(), 1);

  // The sheets' flags are kept by their families; the model's signals still
  // fire once per real change.
  QSignalSpy trashOpen(&m, &AppModel::trashOpenChanged);
  QSignalSpy settingsOpen(&m, &AppModel::projectSettingsOpenChanged);
  m.setTrashOpen(true);
  m.setTrashOpen(true);
  m.setProjectSettingsOpen(true);
  m.setProjectSettingsOpen(true);
  EXPECT_EQ(trashOpen.count(), 1);
  EXPECT_EQ(settingsOpen.count(), 1);
  EXPECT_TRUE(m.trashOpen());
  EXPECT_TRUE(m.projectSettingsOpen());

  QSignalSpy results(&m.palette(), &PaletteSearch::resultsChanged);
  m.palette().setResults({});
  EXPECT_EQ(results.count(), 0);

  // Two toggles are two real changes even though the inspector ends up visible as it began.
  QSignalSpy inspector(&m, &AppModel::inspectorVisibleChanged);
  m.toggleInspector();
  m.toggleInspector();
  EXPECT_EQ(inspector.count(), 2);
  EXPECT_TRUE(m.inspectorVisible());

  // Connect states belong to the group that notifies without comparing, so setting the same busy
  // state twice counts as two.
  QSignalSpy states(&m, &AppModel::connectStatesChanged);
  m.agentSetup().setState("cursor", ConnectState::busy());
  m.agentSetup().setState("cursor", ConnectState::busy());
  EXPECT_EQ(states.count(), 2);
}

// A repeat of the open kind is silent, while a different kind replaces the sheet directly, without
// closing it in between.
TEST_F(ModelTest, NewTaskAndNewBugOpenTheirSheetOnce) {
  AppModel& m = makeModel();
  QSignalSpy sheet(&m, &AppModel::createSheetChanged);
  m.newTask();
  m.newTask();
  EXPECT_EQ(sheet.count(), 1);
  EXPECT_EQ(m.navigation().createSheet(), AppModel::CreateKind::task);
  m.newBug();
  EXPECT_EQ(sheet.count(), 2);
  EXPECT_EQ(m.createSheetValue(), 1);
}

// The first notice is shown at 0 s and the second at 3 s, so the second is due to go at 8 s. The
// first one's timer would end at 5 s and must not take the second notice with it. The three
// signals are the first text, the second text and the clearing.
TEST_F(ModelTest, ASecondNoticeReplacesTheFirstAndIsClearedFiveSecondsAfterItWasShown) {
  AppModel& m = makeModel();
  QSignalSpy notice(&m, &AppModel::noticeChanged);
  m.notices().show("a");
  clock.advance(3s);
  m.notices().show("b");
  EXPECT_EQ(m.notices().notice(), std::optional<std::string>("b"));
  clock.advance(4900ms);  // 7.9 s after the first
  EXPECT_EQ(m.notices().notice(), std::optional<std::string>("b"));
  clock.advance(100ms);  // 8.0 s
  EXPECT_EQ(m.notices().notice(), std::nullopt);
  EXPECT_EQ(notice.count(), 3);
}

// Shown at 0 s and again at 4 s, the notice must outlive the first deadline at 5 s, is still there
// at 8 s and goes at 9 s. The restart therefore cannot depend on the text having changed.
TEST_F(ModelTest, TheSameNoticeAgainRestartsItsPeriodWithoutANotification) {
  AppModel& m = makeModel();
  m.notices().show("saved");
  clock.advance(4s);
  QSignalSpy notice(&m, &AppModel::noticeChanged);
  m.notices().show("saved");
  EXPECT_EQ(notice.count(), 0);
  clock.advance(4s);
  EXPECT_EQ(m.notices().notice(), std::optional<std::string>("saved"));
  clock.advance(1s);
  EXPECT_EQ(m.notices().notice(), std::nullopt);
}

TEST(AppModelStatics, TaskNumberReadsKeysAndBareNumbers) {
  struct Case {
    std::string text;
    std::optional<int64_t> number;
  };
  // Accepted are up to four ASCII letters, at most one dash or space, and one to nine digits, with
  // outer blanks and tabs ignored and leading zeros dropped, so abcd-007 gives 7. A fifth letter,
  // a tenth digit, a second dash or anything after the digits makes the whole text fail instead of
  // yielding a part of it.
  const std::vector<Case> cases{
      {"TW-45", 45},       {"tw 45", 45},          {"abc45", 45},       {"45", 45},
      {" \tTW-45\t ", 45}, {"abcd-007", 7},        {"123456789", 123456789},
      {"abcde45", std::nullopt}, {"1234567890", std::nullopt}, {"TW-", std::nullopt},
      {"TW--45", std::nullopt},  {"4 5", std::nullopt},        {"", std::nullopt},
      {"TW-45x", std::nullopt},  {"ÄB45", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TaskKey::looseNumber(c.text), c.number) << c.text;
}

// Text after the number spoils it, so 42abc gives 0 and not 42. The largest 64-bit value is
// accepted, and one more gives 0 instead of wrapping or stopping at the limit. A missing setting
// also reads as 0, the same as nothing seen yet.
TEST(AppModelStatics, MarkerTextIsAWhole64BitNumberOrZero) {
  EXPECT_EQ(ActivityMarker::parse(std::string("42")), 42);
  EXPECT_EQ(ActivityMarker::parse(std::string("abc")), 0);
  EXPECT_EQ(ActivityMarker::parse(std::string("42abc")), 0);
  EXPECT_EQ(ActivityMarker::parse(std::string("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(ActivityMarker::parse(std::string("9223372036854775808")), 0);
  EXPECT_EQ(ActivityMarker::parse(std::string("-5")), -5);
  EXPECT_EQ(ActivityMarker::parse(std::nullopt), 0);
}

// The id is the same "human" that the tests pass to the writer as the actor of a change.
TEST(AppModelStatics, DefaultYouIsThePerson) {
  EXPECT_EQ(AppModel::defaultYou(), (ActorRef{"human", "You", "S", "4A505C"}));
}

// Both the system's Applications folder and the one in the home folder count as installed. The
// Downloads path gives true without a capture setup and false with one, so capturing overrides the
// location.
TEST(AppModelStatics, OutsideApplicationsUnlessCapturingOrInstalled) {
  const std::filesystem::path home = "/home/pat";
  EXPECT_FALSE(AppModel::detectOutsideApplications(std::nullopt, "/Applications/Tarnwick.app", home));
  EXPECT_FALSE(AppModel::detectOutsideApplications(std::nullopt, home / "Applications/Tarnwick.app", home));
  EXPECT_TRUE(AppModel::detectOutsideApplications(std::nullopt, home / "Downloads/Tarnwick.app", home));
  EXPECT_FALSE(AppModel::detectOutsideApplications(capturing("board"), home / "Downloads/Tarnwick.app", home));
}

TEST_F(ModelTest, CaptureModeStartsHiddenAndInsideApplications) {
  // This path would normally count as outside, so the false below comes from the capture setup.
  // The model is constructed directly here in order to pass that setup in.
  application.setBundlePath("/tmp/Downloads/Tarnwick.app");
  AppModel m(database, AppModel::defaultYou(), false, capturing("board-hero"), platform());
  EXPECT_FALSE(m.windowVisible());
  EXPECT_FALSE(m.runningOutsideApplications());
  EXPECT_EQ(m.now(), CaptureConfig::fixedNow());
}

// The raw texts are matched with their exact case, so any change in spelling makes a text unknown
// rather than falling back to a default.
TEST(ValueTypes, RawValuesMatchExactly) {
  EXPECT_EQ(BoardTabs::fromRaw("Plans"), BoardTab::plans);
  EXPECT_EQ(BoardTabs::fromRaw("plans"), std::nullopt);
  // Compares the full list, which fixes the order of the tabs as well as their texts.
  std::vector<std::string_view> tabs;
  for (BoardTab tab : BoardTabs::all()) tabs.push_back(BoardTabs::rawValue(tab));
  EXPECT_EQ(tabs, (std::vector<std::string_view>{"Overview", "Board", "List", "Plans", "Bugs"}));

  EXPECT_EQ(OverviewRanges::fromRaw("30 days"), OverviewRange::month);
  EXPECT_EQ(OverviewRanges::fromRaw("30 Days"), std::nullopt);
  EXPECT_EQ(OverviewRanges::window(OverviewRange::week), OverviewData::Range::days(7));
  EXPECT_EQ(OverviewRanges::window(OverviewRange::month), OverviewData::Range::days(30));
  EXPECT_EQ(OverviewRanges::window(OverviewRange::all), OverviewData::Range::all());

  EXPECT_EQ(SettingsTabs::fromRaw("agents"), SettingsTab::agents);
  EXPECT_EQ(SettingsTabs::fromRaw("Agents"), std::nullopt);
  EXPECT_EQ(SettingsTabs::all().size(), 7u);

  EXPECT_EQ(AppearanceSettings::fromRaw("dark"), AppearanceSetting::dark);
  EXPECT_EQ(AppearanceSettings::fromRaw("Dark"), std::nullopt);
  EXPECT_EQ(AppearanceSettings::label(AppearanceSetting::system), "System");
}

// Failures differ by their message, and a failure is never equal to the idle state whatever its
// message is.
TEST(ValueTypes, ConnectStatesAndRowsCompareEveryField) {
  EXPECT_NE(ConnectState::failed("a"), ConnectState::failed("b"));
  EXPECT_EQ(ConnectState::failed(""), ConnectState::failed(""));
  EXPECT_NE(ConnectState::failed(""), ConnectState::idle());
  AgentConnectRowVM a{"cursor", {"cursor", "Cursor", "CU", "#111111"}, "Cursor", "note", ConnectState::idle()};
  AgentConnectRowVM b = a;
  // Only a colour inside the nested actor changes, so the row's comparison has to reach into that
  // actor to tell the two apart.
  b.actor.hueHex = "#222222";
  EXPECT_NE(a, b);
}

// The number compared is seconds since the epoch, so it holds for one zone only: two hours east of
// UTC, local noon would come 7200 seconds sooner.
TEST(ValueTypes, FixedNowIsNoonOnTheTwentyFirstOfJanuaryInTheLocalZone) {
  // The test programs run in UTC.
  EXPECT_EQ(std::chrono::system_clock::to_time_t(CaptureConfig::fixedNow()), 1768996800);
}

}  // namespace
}  // namespace tarnwick::test
