// The refresh: selection, first loads and their marker, the details it
// reloads, the overview, and the order of refreshes that overlap.
#include "ModelFixture.h"
#include "core/ActivityMarker.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/OverviewMetrics.h"
#include "model/TaskActions.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/bridge/KeyedListModel.h"

#include <atomic>
#include <future>
#include <thread>

#include "data/DatabaseChangeNotifier.h"
#include "model/Navigation.h"

#include <QUndoStack>
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Drives a whole AppModel over a real database and checks what a refresh leaves in its board,
// selection, open task and undo stack. The tests share one rhythm: seed rows, make the model, let
// a refresh finish, change the rows behind it, refresh again and compare. Spies made after the
// first refresh count only what follows. The board load hook runs inside a read, which lets the
// later tests hold it, slow it or write during it. The command declared here changes nothing, so
// its presence on a stack tells whether the history was cleared.
class CountingCommand : public QUndoCommand {
 public:
  void undo() override {}
  void redo() override {}
};

TEST_F(ModelTest, WithNoProjectTheBoardStaysEmptyAndNoVersionIsStored) {
  AppModel& m = makeModel();
  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  refreshed();
  EXPECT_FALSE(m.boardRefresh().loaded());
  // Stored versions are zero or more, as the next test checks, so -1 can't be mistaken for one.
  EXPECT_EQ(m.boardRefresh().lastDataVersion(), -1);
  EXPECT_EQ(m.navigation().selectedProjectID(), std::nullopt);
  EXPECT_EQ(m.boardRefresh().lastSeenLoadedForProject(), std::nullopt);
}

TEST_F(ModelTest, TheFirstRefreshLoadsTheFirstOpenProjectAndStoresTheVersion) {
  // Neither creation order nor a byte-wise sort would put alpha first: Beta is older, and 'B' (66)
  // comes before 'a' (97). An order by name that ignores case does.
  const std::string beta = project("Beta", "BE");
  const std::string alpha = project("alpha", "AL");
  task(alpha, "Write the parser");
  AppModel& m = makeModel();
  refreshed();
  ASSERT_TRUE(m.boardRefresh().loaded());
  EXPECT_EQ(m.boardRefresh().loaded()->project.id, alpha);
  EXPECT_EQ(m.navigation().selectedProjectID(), std::optional<std::string>(alpha));
  EXPECT_GE(m.boardRefresh().lastDataVersion(), 0);
  EXPECT_TRUE(boardHolds("Write the parser"));
  EXPECT_EQ(m.boardHeader().projectKey, "AL");
  (void)beta;
}

TEST_F(ModelTest, ADeletedSelectionFallsBackToTheFirstProjectAsAFirstLoadReadingItsMarker) {
  struct Case {
    std::string marker;
    int64_t expected;
  };
  // A stored number is taken as it is; text that is no number counts as 0 and does not fail the
  // load.
  const std::vector<Case> cases{{"42", 42}, {"abc", 0}};
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.marker);
    // Both rounds use one database, so each takes its own project keys: FA and ZA in round 0, FB
    // and ZB in round 1.
    const std::string letter(1, static_cast<char>('A' + i));
    const std::string first = project("First " + c.marker, "F" + letter);
    const std::string doomed = project("Zed " + c.marker, "Z" + letter);
    writer->setSetting(ActivityMarker::key(first), c.marker);
    AppModel& m = makeModel();
    // Selected before the first refresh, which would otherwise show the project that sorts first.
    m.navigation().setSelectedProjectID(doomed);
    refreshed();
    ASSERT_EQ(m.boardRefresh().loaded()->project.id, doomed);

    QUndoStack undo;
    undo.push(new CountingCommand);
    m.actions().setUndoManager(&undo);
    // Plain SQL goes round the writer, so the refresh has to find out by itself that the selected
    // project is gone.
    plainSQL("DELETE FROM projects WHERE id = '" + doomed + "'");
    refreshed();
    ASSERT_TRUE(m.boardRefresh().loaded());
    EXPECT_EQ(m.boardRefresh().loaded()->project.id, first);
    // The test stores no marker for the deleted project, so 42 can only have been read for the one
    // that took its place.
    EXPECT_EQ(m.lastSeenActivityID(), c.expected);
    EXPECT_EQ(m.boardRefresh().lastSeenLoadedForProject(), std::optional<std::string>(first));
    // The selection was already cleared when the board came: undo survives.
    EXPECT_EQ(undo.count(), 1);

    // The next refresh of the same project reads no marker.
    writer->setSetting(ActivityMarker::key(first), "7");
    refreshed();
    EXPECT_EQ(m.lastSeenActivityID(), c.expected);
    // The next round makes its own model. Archiving takes this project out of the fallback's
    // choice: "First 42" sorts before "First abc" and would be picked again in round 1.
    model.reset();
    writer->archiveProject(first, "human");
  }
}

TEST_F(ModelTest, LosingTheLastProjectClearsTheBoardAndTheUndoActions) {
  const std::string only = project("Only", "ON");
  AppModel& m = makeModel();
  refreshed();
  ASSERT_TRUE(m.boardRefresh().loaded());
  QUndoStack undo;
  undo.push(new CountingCommand);
  m.actions().setUndoManager(&undo);
  const int64_t version = m.boardRefresh().lastDataVersion();
  plainSQL("DELETE FROM projects WHERE id = '" + only + "'");
  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  refreshed();
  EXPECT_FALSE(m.boardRefresh().loaded());
  EXPECT_EQ(loaded.count(), 1);
  // No other board took the lost one's place, so the history goes with it. In the test above a
  // fallback board came and the command stayed.
  EXPECT_EQ(undo.count(), 0);
  // A refresh that finds no project leaves the version where the last loaded board put it.
  EXPECT_EQ(m.boardRefresh().lastDataVersion(), version);
  EXPECT_EQ(m.boardRefresh().lastSeenLoadedForProject(), std::nullopt);
  EXPECT_FALSE(m.hasBoard());
}

TEST_F(ModelTest, ADeletedOpenTaskEmptiesTheDetailButStaysOpen) {
  const std::string p = project("Tarn", "TW");
  const std::string doomed = task(p, "Doomed");
  AppModel& m = makeModel();
  refreshed();
  m.openTask(QString::fromStdString(doomed));
  // The detail arrives after openTask returns. Without the wait the delete below could come first,
  // and the test would pass without a detail ever having been shown.
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openDetail().has_value(); }));
  EXPECT_EQ(m.navigation().openDetail()->title, "Doomed");
  EXPECT_TRUE(m.openDetailValue().title == "Doomed");

  plainSQL("DELETE FROM tasks WHERE id = '" + doomed + "'");
  refreshed();
  EXPECT_FALSE(m.navigation().openDetail());
  EXPECT_EQ(m.navigation().openTaskID(), std::optional<std::string>(doomed));
}

TEST_F(ModelTest, AnUnchangedOpenTaskIsNotRepublished) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Steady");
  AppModel& m = makeModel();
  refreshed();
  m.openTask(QString::fromStdString(id));
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openDetail().has_value(); }));
  // Both spies start after the detail has come, so they count the second refresh alone. It
  // publishes its board again although nothing changed, but stays silent about the open task.
  QSignalSpy detail(&m, &AppModel::openDetailChanged);
  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  refreshed();
  EXPECT_EQ(detail.count(), 0);
  EXPECT_EQ(loaded.count(), 1);
}

// The page's value is made by the refresh's worker beside the load, not on
// the GUI thread: what reaches QML must still be the note as stored, its
// multi-byte characters intact, published once.
TEST_F(ModelTest, ANoteAddedToTheOpenTaskReachesItsPageValueWhole) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Noted");
  AppModel& m = makeModel();
  refreshed();
  m.openTask(QString::fromStdString(id));
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openDetail().has_value(); }));
  EXPECT_TRUE(m.openDetailValue().notes.isEmpty());

  std::string body;
  // The lines mix characters of two (ü, ß), three (the Japanese ones) and four bytes (the emoji)
  // in UTF-8. Text cut or converted in blocks of bytes would be likely to split one of them and
  // fail the comparison below.
  for (int line = 0; line < 2000; ++line) body += "Zeile " + std::to_string(line) + ": Grüße, 日本語, 🙂\n";
  writer->addNote(p, id, body, "claude_code");
  QSignalSpy detail(&m, &AppModel::openDetailChanged);
  refreshed();
  EXPECT_EQ(detail.count(), 1);
  ASSERT_EQ(m.openDetailValue().notes.size(), 1);
  // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing both texts of 2,000 lines.
  EXPECT_TRUE(m.openDetailValue().notes.at(0).value<DetailNote>().body == QString::fromStdString(body));
  EXPECT_TRUE(m.openDetailValue().title == "Noted");
}

TEST_F(ModelTest, TheOverviewReloadsWithARefreshOnlyOnItsTab) {
  const std::string p = project("Tarn", "TW");
  task(p, "Count me");
  AppModel& m = makeModel();
  refreshed();
  QSignalSpy overview(&m, &AppModel::overviewMetricsChanged);
  refreshed();
  // The condition is the unwanted event: the check holds if no reload is signalled for 50 ms.
  EXPECT_TRUE(quietFor(50, [&] { return overview.count() != 0; })) << "the overview reloads off its tab";
  EXPECT_FALSE(m.overview().metrics());

  m.navigation().select(BoardTab::overview);
  ASSERT_TRUE(waitUntil([&] { return m.overview().metrics().has_value(); }));
  EXPECT_EQ(m.overview().metrics()->kpis.openNow, 1);
  task(p, "Count me too");
  refreshed();
  // The refresh may finish before the overview has its figures, so the new count is waited for.
  ASSERT_TRUE(waitUntil([&] { return m.overview().metrics()->kpis.openNow == 2; }));
}

TEST_F(ModelTest, ARowCommittedJustAfterTheSnapshotShowsAfterTheNextPoll) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Before");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  // Signals left over from seeding could start refreshes of their own and show the new title
  // without the poll, so they are used up first.
  changeSignalsDrained();
  bool once = true;
  // The update lands too late for the snapshot already open, so this refresh still shows "Before".
  // The version kept with the board must be the snapshot's and not a later one, or the poll would
  // see no difference and the new title would stay hidden. The flag keeps later reads from
  // updating again.
  m.boardRefresh().setBoardLoadHook([&](int) {
    if (!once) return;
    once = false;
    // Another connection commits, without a signal, while the snapshot is open.
    plainSQL("UPDATE tasks SET title = 'Behind the snapshot' WHERE id = '" + id + "'");
  });
  refreshed();
  EXPECT_TRUE(boardHolds("Before"));
  m.boardRefresh().setBoardLoadHook({});
  // The poll follows the test's clock, so one second forward is enough to make it due.
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return boardHolds("Behind the snapshot"); }));
}

TEST_F(ModelTest, ARefreshAskedWhileOneRunsReadsAfterItAndNeverBeside) {
  const std::string p = project("Tarn", "TW");
  task(p, "One");
  AppModel& m = makeModel();
  std::promise<void> release;
  // A shared_future can be copied into the hook's capture; a plain future can't.
  std::shared_future<void> latch = release.get_future().share();
  std::atomic<int> reading{0};
  std::atomic<int> mostAtOnce{0};
  // Counts reads on the way in and out, so two that overlap would lift the peak to 2. Only read
  // number 1 stops at the latch: a second one started beside it would run straight through and
  // show "Two" too early.
  m.boardRefresh().setBoardLoadHook([&, latch](int number) {
    const int now = ++reading;
    mostAtOnce = std::max(mostAtOnce.load(), now);
    if (number == 1) latch.wait();
    --reading;
  });
  QFuture<void> first = m.boardRefresh().refresh();
  // Once read 1 is inside the hook its snapshot is open, so "Two", added next, can only come from
  // a later read.
  ASSERT_TRUE(waitUntil([&] { return reading.load() == 1; }));
  task(p, "Two");
  QFuture<void> second = m.boardRefresh().refresh();
  // The second waits for the first: it has not read yet.
  EXPECT_TRUE(quietFor(50, [&] { return second.isFinished() || boardHolds("Two"); }));

  release.set_value();
  ASSERT_TRUE(finished(second));
  EXPECT_TRUE(first.isFinished());
  EXPECT_TRUE(boardHolds("Two"));
  EXPECT_EQ(mostAtOnce.load(), 1);
}

TEST_F(ModelTest, AFloodOfChangeSignalsCostsABoundedNumberOfReadsAndShowsTheLastWrite) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Title 0");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  changeSignalsDrained();
  std::atomic<int> reads{0};
  m.boardRefresh().setBoardLoadHook([&](int) {
    ++reads;
    // A slow read, so that signals pile up behind it.
    std::this_thread::sleep_for(20ms);
  });
  // Real datagrams into the change folder, each after a real write, far
  // faster than one read.
  constexpr int writes = 300;
  // Each round writes once and posts five more signals: 300 x (1 + 5) gives the 1,800 named below.
  // The event loop turns only in every 50th round, six times in all, so signals gather in between.
  for (int i = 1; i <= writes; ++i) {
    TaskUpdate rename;
    rename.title = "Title " + std::to_string(i);
    writer->updateTask(id, rename, "human");
    for (int extra = 0; extra < 5; ++extra) DatabaseChangeNotifier::postChange();
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  ASSERT_TRUE(waitUntil([&] { return boardHolds("Title " + std::to_string(writes)); }));
  // Reads still on their way count too.
  ASSERT_TRUE(stillFor(100, [&] { return reads.load(); }));
  // Six turns at two reads each make 12, and four more are allowed for the waits after the loop,
  // so the limit is 16.
  const int total = reads.load();
  // Every processEvents() above may start at most one read and let one wait;
  // without coalescing each of the ~1,800 signals would read.
  EXPECT_LE(total, 2 * (writes / 50) + 4);
  EXPECT_TRUE(boardHolds("Title " + std::to_string(writes)));
}

TEST_F(ModelTest, SwitchingProjectsClearsUndoAndLoadsTheOtherBoardOnce) {
  const std::string a = project("Alpha", "AL");
  const std::string b = project("Beta", "BE");
  AppModel& m = makeModel();
  refreshed();
  QUndoStack undo;
  undo.push(new CountingCommand);
  m.actions().setUndoManager(&undo);

  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  m.switchProject(QString::fromStdString(a));  // already shown
  EXPECT_TRUE(quietFor(50, [&] { return loaded.count() != 0; })) << "the shown project is read again";
  EXPECT_EQ(undo.count(), 1);

  m.switchProject(QString::fromStdString(b));
  // Checked right after the call with no wait: the stack is emptied by the switch itself, before
  // the other board has loaded.
  EXPECT_EQ(undo.count(), 0);
  ASSERT_TRUE(waitUntil([&] { return m.boardRefresh().loaded() && m.boardRefresh().loaded()->project.id == b; }));
  EXPECT_EQ(m.boardRefresh().lastSeenLoadedForProject(), std::optional<std::string>(b));
}

}  // namespace
}  // namespace tarnwick::test
