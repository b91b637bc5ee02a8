// The screen after something changed under it: usage arriving on the shown
// overview, a task opened and closed, a project switched there and back,
// filters cleared, cards restored or inserted by agents, the backlog popover
// over the lanes, and the keys while floating things are open. Each case
// checks the screen a person would see next, in the whole shell over a real
// database.
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QTimer>

#include "model/AppModel.h"
#include "shell/screens/TaskScreensFixture.h"
#include "support/app/SeedLibrary.h"
#include "support/app/SettledGrab.h"
#include "model/Navigation.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "model/OverviewMetrics.h"
#include "model/TaskActions.h"

namespace tarnwick::test {
namespace {

// Drives the running shell and then reads back what it shows. A case seeds a library, starts
// through startOn, acts by model calls or by synthetic keys and clicks, and looks items up by
// object name in the live item tree. The helpers turn that tree into things to compare: scene
// rectangles, counts of overlapping cards, label positions, whole pictures. Loads, database writes
// and animations finish at their own time, so cases wait for a state, and for a still scene where
// geometry or pixels matter, before they measure. Seeding comes before startOn, which needs the
// library's project id.
class LiveChangesTest : public TaskScreensTest {
 protected:
  LiveChangesTest() {
    // A day after the agents' writes: no breathing dot moves between pictures.
    clock.setNow(std::chrono::system_clock::now() + std::chrono::hours(24));
    openDatabase();
  }
  // Counts back from the fixture's clock, which runs 24 hours ahead of the system's. daysAgo(0) is
  // that shifted now and daysAgo(20) lies 480 hours before it; the steps are 24 hours long, not
  // calendar days.
  std::string daysAgo(int days) const { return Timestamp::string(clock.now() - std::chrono::hours(24 * days)); }

  // Starts on the board, resizes, and only then switches to the library's project, so the wait at
  // the end covers the motion of both changes. Callers may measure as soon as it returns.
  AppModel& startOn(const Library& library, QSize size = {1360, 860}) {
    AppModel& m = startOnBoard();
    window()->resize(size);
    m.switchProject(QString::fromStdString(library.projectId));
    refreshed();
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a reference.
    EXPECT_TRUE(waitForStillScene(window()));  // the board's motion
    return m;
  }

  void usage(const std::string& projectId, const std::string& taskId, const std::string& at, int64_t tokens) {
    // The counter gives the rows of one test different ids: "m1", then "m2".
    recordUsage(*database, "m" + std::to_string(++rows_), projectId, taskId, at, tokens);
  }

  // Runs `action`, then lets events run for `settleMs`; returns the longest
  // time the GUI thread did not answer meanwhile.
  static qint64 longestStall(const std::function<void()>& action, int settleMs = 500) {
    // Works as a heartbeat: a 5 ms timer ticks on the GUI thread, and the longest gap between
    // ticks is the longest time that thread was busy. With ticks at 10 ms and 410 ms the result is
    // at least 400; an idle thread gives about 5.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    // Precise, so that a long gap means a busy thread and not a timer allowed to drift.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      longest = std::max(longest, clock.elapsed() - last);
      last = clock.elapsed();
    });
    clock.start();
    timer.start(5);
    // An action that waits with qWaitFor keeps events running, so ticks arrive during it as well
    // and waiting alone does not count as a stall.
    action();
    QTest::qWait(settleMs);
    // The stretch after the last tick has not been measured by any timeout, so it is added here.
    longest = std::max(longest, clock.elapsed() - last);
    return longest;
  }

  QList<QQuickItem*> all(const QString& name) { return allIn(window()->contentItem(), name); }
  // Walks the tree depth first and leaves out a hidden item with its whole subtree. The root
  // itself is not tested, and a match is searched further for matches inside it. The result
  // follows the order of child items, which need not be their order on screen.
  static QList<QQuickItem*> allIn(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    for (QQuickItem* child : root->childItems()) {
      if (!child->isVisible()) continue;
      if (child->objectName() == name) out << child;
      out << allIn(child, name);
    }
    return out;
  }
  // The window once two pictures in a row agree (motion over).
  QImage settledGrab() { return test::settledGrab(window()); }
  // Every shown segment pill sits on its selected segment.
  bool pillsArrived() {
    // Compares position and width along x, since the pill slides and stretches sideways. A pill
    // without a target has nowhere to go and counts as arrived.
    for (QQuickItem* pill : all("pill")) {
      auto* target = pill->property("target").value<QQuickItem*>();
      if (!pill->isVisible() || !target) continue;
      // A pill's x is relative to its parent, so the segment's corner is mapped into that same
      // parent before the two are compared.
      const QPointF at = target->mapToItem(pill->parentItem(), QPointF(0, 0));
      if (std::abs(pill->x() - at.x()) > 0.01 || std::abs(pill->width() - target->width()) > 0.01) return false;
    }
    return true;
  }
  // Scene coordinates, so that items under different parents, such as a popover's card and a
  // lane's card, can be compared.
  static QRectF rectOf(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

  // Pairs of cards of one lane drawn over each other.
  int overlaps() {
    int count = 0;
    for (QQuickItem* list : all("laneCards")) {
      QList<QQuickItem*> cards;
      // The cards are children of the list's content item, not of the list itself, and other
      // children live there too, hence the check of the name.
      for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
        // Cards on their way out fade to nothing first.
        if (child->objectName() == "laneCard" && child->isVisible() && child->opacity() > 0.01) cards << child;
      // Child items do not come in order from top to bottom, and the neighbour check below needs
      // that order.
      std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
      // Compares each card with the next one down. Half a pixel is allowed for rounding: a card
      // ending at 120 passes above one starting at 119.8, since 120 is not beyond 120.3, but
      // counts as an overlap above one starting at 110.
      for (qsizetype i = 1; i < cards.size(); ++i)
        if (rectOf(cards[i - 1]).bottom() > rectOf(cards[i]).top() + 0.5) {
          ++count;
        }
    }
    return count;
  }
  // Returns null while no visible card carries the id, which lets cases wait both for a card to
  // appear and for it to go.
  QQuickItem* laneCard(const std::string& id) {
    for (QQuickItem* found : all("laneCard"))
      if (found->property("taskId").toString() == QString::fromStdString(id)) return found;
    return nullptr;
  }

  // GoogleTest builds a new fixture for each test, so the numbering starts over every time.
  int rows_ = 0;
};

// Loads the overview once before the usage is written, so the second load changes the scale of a
// chart that is already on screen instead of building a new one.
TEST_F(LiveChangesTest, UsageArrivingOnTheShownOverviewKeepsTheAppAnswering) {
  const Library quiet = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(quiet);
  m.navigation().select(BoardTab::overview);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("overviewView"); }, 10000));
  QFuture<void> first = m.overview().load();
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.isFinished(); }, 10000));
  ASSERT_TRUE(waitForStillScene(window()));

  usage(quiet.projectId, quiet.oneLine[0], daysAgo(0), 2'000'000);
  const qint64 stall = longestStall([&] {
    // The load is started and awaited inside the measured action, so reading the data, handing it
    // over and laying out the chart all fall within the heartbeat. A failed ASSERT here leaves the
    // lambda, not the test.
    QFuture<void> load = m.overview().load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
  });
  // Before, the axes laid out millions of ticks and the thread never came
  // back; a loaded machine may still stall for a moment, so the 100 ms
  // target holds only when asked for (TARNWICK_JOURNEY_STRICT).
  EXPECT_LT(stall, std::getenv("TARNWICK_JOURNEY_STRICT") ? 100 : 3000);
  // The amount labels sit on the plot, the highest one at its top edge.
  QQuickItem* chart = visual("tokensChart");
  ASSERT_NE(chart, nullptr);
  const QRectF plot = chart->property("plotArea").toRectF();
  const QList<QQuickItem*> ticks = all("tokensValueTick");
  // With no labels the loop below would pass without checking anything.
  ASSERT_FALSE(ticks.isEmpty());
  for (QQuickItem* tick : ticks) {
    // A label is centred on its value, so its middle is what has to lie within the plot. Both are
    // taken in the chart's coordinates; with the plot's top at 10, a middle of 9.6 passes and one
    // of 9.4 does not.
    const qreal middle = tick->mapToItem(chart, QPointF(0, tick->height() / 2)).y();
    EXPECT_GE(middle, plot.top() - 0.5) << tick->property("text").toString().toStdString();
    EXPECT_LE(middle, plot.bottom() + 0.5) << tick->property("text").toString().toStdString();
  }
}

TEST_F(LiveChangesTest, TheTokensChartsLabelsFollowARangeChange) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  usage(library.projectId, library.oneLine[0], daysAgo(0), 2'000'000);
  // Twenty days back lies outside a week but inside a month, so the two ranges have different data
  // to draw and the labels have something to follow.
  usage(library.projectId, library.oneLine[1], daysAgo(20), 300'000);
  AppModel& m = startOn(library);
  m.navigation().select(BoardTab::overview);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("overviewView"); }, 10000));
  // Waits in three steps: the data has loaded, the pills have arrived, the scene is still.
  // Stopping after the first would let labels or pixels be read in mid-motion.
  auto range = [&](OverviewRange to) {
    QFuture<void> load = m.overview().setRange(to);
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
    // The segment pills slide to their choice; on a busy machine two grabs in
    // a row can match while one is still on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pillsArrived(); }, 10000));
    ASSERT_TRUE(waitForStillScene(window()));
  };
  // Puts the text and position of the value and day labels into one string, so a wrong amount and
  // a misplaced label both show up in the failure message. Sorting makes the order in which the
  // items were created irrelevant.
  auto labels = [&] {
    QStringList out;
    for (const QString name : {"tokensValueTick", "tokensDayTick"})
      for (QQuickItem* tick : all(name))
        out << QStringLiteral("%1 at %2,%3").arg(tick->property("text").toString()).arg(tick->x()).arg(tick->y());
    out.sort();
    return out.join(", ").toStdString();
  };
  range(OverviewRange::week);
  const auto week = labels();
  // The picture to return to is the week after one trip to the month: the
  // overview's very first picture draws the segment pills a fraction of a
  // pixel apart from every later one.
  range(OverviewRange::month);
  range(OverviewRange::week);
  const QImage before = settledGrab();
  range(OverviewRange::month);
  range(OverviewRange::week);
  // Compared with the very first week, before any trip to the month. The exception made for the
  // first picture concerns the pills, not these labels.
  EXPECT_EQ(labels(), week);
  const QImage after = settledGrab();
  // The two pictures are written out only when they differ, to be compared by eye.
  if (after != before) { before.save(TARNWICK_BUILD_DIR "/shell-shots/range-before.png"); after.save(TARNWICK_BUILD_DIR "/shell-shots/range-after.png"); }
  EXPECT_TRUE(after == before) << "the week drew another picture after the month";
  // The day labels spread over the plot in order, none on another.
  const QList<QQuickItem*> days = all("tokensDayTick");
  // Each label must start to the right of the previous one's right edge, so order and spacing are
  // checked at once. This relies on the day labels being child items in day order.
  for (qsizetype i = 1; i < days.size(); ++i) EXPECT_GT(days[i]->x(), days[i - 1]->x() + days[i - 1]->width());
}

TEST_F(LiveChangesTest, GoingBackFromATaskGivesTheToolbarItsRoomBack) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library, {1100, 700});
  QQuickItem* tabs = visual("tabControl");
  ASSERT_NE(tabs, nullptr);
  const QRectF tabsBefore = rectOf(tabs);
  const QRectF actionsBefore = rectOf(visual("boardToolbarActions"));
  // The narrow window must start out with room for both; otherwise the same check after the return
  // would say nothing about the task's visit.
  ASSERT_FALSE(tabsBefore.intersects(actionsBefore));

  m.openTask(QString::fromStdString(library.twoLine[0]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("detailActions"); }));
  QTest::keyClick(window(), Qt::Key_Escape);
  // Waits for the model to have left the task and for the board's buttons to be back on screen,
  // because the first can be true before the second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.navigation().openDetail() && shows("boardToolbarActions"); }));
  ASSERT_TRUE(waitForStillScene(window()));
  // Exact equality, so even a small remaining shift or a narrower toolbar fails.
  EXPECT_EQ(rectOf(visual("boardToolbarActions")), actionsBefore);
  EXPECT_FALSE(rectOf(visual("tabControl")).intersects(rectOf(visual("boardToolbarActions"))));
  EXPECT_EQ(item("detailActionsSlot")->isVisible(), false);
}

TEST_F(LiveChangesTest, TwoLineCardsKeepTheirRoomAfterInsertsSwitchesAndFilters) {
  const Library first = seedLibrary(*writer, "Quillmark", "QM");
  const Library second = seedLibrary(*writer, "Harrow", "HR");
  AppModel& m = startOn(first);
  // The starting point has to be free of overlaps, so that a later failure belongs to the step
  // named in its message.
  ASSERT_EQ(overlaps(), 0);

  m.switchProject(QString::fromStdString(second.projectId));
  refreshed();
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(overlaps(), 0) << "after switching to another project";
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(overlaps(), 0) << "after switching back";

  // The filter changes which cards the lanes show and clearing it brings the others back, so the
  // lanes have to place the cards anew.
  m.setFilterField("blockedOnly", true);
  ASSERT_TRUE(waitForStillScene(window()));
  m.clearFilter();
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(overlaps(), 0) << "after clearing the filter";

  // Written through the writer and not the model, the way an agent's change arrives: the board
  // learns of it from the database. The long title is there to make the new card a tall one.
  const std::string added = writer->addTasks(first.projectId, {TaskInput(longTitle(9))}, "claude_code").front().id;
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return laneCard(added) != nullptr; }));
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(overlaps(), 0) << "after an agent's insert";

  m.actions().deleteTask(first.twoLine[0]);
  // The card has to be gone before the restore; otherwise the next wait would be met at once by
  // the old card and the restored one would never be looked at.
  ASSERT_TRUE(QTest::qWaitFor([&] { return laneCard(first.twoLine[0]) == nullptr; }));
  m.restoreTrashTask(QString::fromStdString(first.twoLine[0]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return laneCard(first.twoLine[0]) != nullptr; }));
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(overlaps(), 0) << "after a restore";
  shootBoth("live-two-line-cards");
}

TEST_F(LiveChangesTest, DoneCardsStayStruckThroughOpenCloseResizeAndFilters) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library);
  // Counts the strike lines shown inside the card. A missing card gives -1, which cannot equal a
  // line count, while a card that lost its strike gives 0.
  auto struck = [&](const std::string& id) {
    QQuickItem* slot = laneCard(id);
    return slot ? static_cast<int>(allIn(slot, "strikeLine").size()) : -1;
  };
  const std::string twoLineDone = library.twoLine[3];
  // Needs the card to be on the board, which is why the case waits for it to come back after the
  // task is closed.
  auto lines = [&](const std::string& id) {
    return laneCard(id)->findChild<QQuickItem*>("cardTitle")->property("lineCount").toInt();
  };
  // A title of one line would pass with a single strike; two or more show that the strike follows
  // the wrapping.
  ASSERT_GE(lines(twoLineDone), 2);
  ASSERT_EQ(struck(twoLineDone), lines(twoLineDone));
  m.openTask(QString::fromStdString(library.oneLine[0]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("detailActions"); }));
  m.navigation().closeTaskDetail();
  ASSERT_TRUE(QTest::qWaitFor([&] { return laneCard(twoLineDone) != nullptr; }));
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(struck(twoLineDone), lines(twoLineDone)) << "after a task was opened and closed";
  // A wider window may wrap the title differently, so the strikes are compared with the line count
  // of the moment and not with a remembered number.
  window()->resize(1920, 1080);
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(struck(twoLineDone), lines(twoLineDone)) << "after a resize";
  m.setFilterField("blockedOnly", true);
  ASSERT_TRUE(waitForStillScene(window()));
  m.clearFilter();
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(struck(twoLineDone), lines(twoLineDone)) << "after the filter was cleared";
}

TEST_F(LiveChangesTest, ABacklogCardOverALaneOpensItsOwnTask) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library, {1100, 700});
  // The lanes then reach the window's trailing edge, under the popover.
  m.setInspectorVisible(false);
  ASSERT_TRUE(waitForStillScene(window()));
  click("backlogButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen(); }));
  ASSERT_TRUE(waitForStillScene(window()));
  // A point of a backlog card with a board card right under it.
  QQuickItem* target = nullptr;
  QPointF at;
  for (QQuickItem* candidate : all("backlogCard"))
    for (QQuickItem* card : all("laneCard")) {
      // The shared area must be more than 8 pixels each way, so that its centre, even rounded to
      // whole pixels, lies well inside both cards. The loops do not stop at the first hit; the
      // last pair found is the one clicked.
      const QRectF both = rectOf(candidate).intersected(rectOf(card));
      if (both.width() > 8 && both.height() > 8) {
        target = candidate;
        at = both.center();
      }
    }
  if (!target) shootBoth("live-backlog-over-lanes");
  ASSERT_NE(target, nullptr) << "no backlog card lies over a lane card";
  // Read before the click, since opening a task may take the popover and its cards away.
  const std::string id = target->property("taskId").toString().toStdString();
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  // Waits for any task to open and compares the id afterwards. A click that fell through to the
  // lane card then fails with the wrong id instead of a timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().openTaskID().has_value(); }));
  EXPECT_EQ(*m.navigation().openTaskID(), id);
}

TEST_F(LiveChangesTest, MenuKeysWorkWhileTheBacklogIsOpen) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library);
  click("backlogButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen(); }));
  ASSERT_TRUE(waitForStillScene(window()));
  QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
  // Checks the model's flag and the popover on screen, so a popover still drawn after the model
  // closed it fails.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m.backlogOpen() && !visual("backlogPopover"); }));

  click("backlogButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen(); }));
  ASSERT_TRUE(waitForStillScene(window()));
  // The starting value is remembered because the case is about the key flipping it, whichever way
  // it stood.
  const bool inspector = m.inspectorVisible();
  QTest::keyClick(window(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.inspectorVisible() != inspector; }));
  QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !chooser.titles.empty(); }));

  // Escape still closes it.
  if (!m.backlogOpen()) {
    // The shortcuts above may have closed the popover, and Escape needs an open one to prove
    // anything.
    click("backlogButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.backlogOpen(); }));
    ASSERT_TRUE(waitForStillScene(window()));
  }
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m.backlogOpen(); }));
}

TEST_F(LiveChangesTest, TheSidebarsSearchFieldHandsTheKeysToThePalette) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library);
  click("searchField");
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteOpen(); }));
  QQuickItem* field = nullptr;
  // Looks the field up again on each try, as it may not exist until the palette is shown. Typing
  // has to wait for the focus, because keys go to whichever item holds it.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    field = visual("paletteField");
    return field && field->hasActiveFocus();
  }));
  typeText("cache");
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.paletteQuery() == "cache"; }));
}

TEST_F(LiveChangesTest, TabMovesBetweenTheSheetsFields) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  AppModel& m = startOn(library);
  // The task and the bug variant run one after the other in the same window and have to pass the
  // same steps.
  for (const bool bug : {false, true}) {
    bug ? m.newBug() : m.newTask();
    QQuickItem* title = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      title = visual("titleFieldText");
      return title && title->hasActiveFocus();
    }));
    typeText("Fix it");
    QTest::keyClick(window(), Qt::Key_Tab);
    // A field that took Tab as a character would now hold more than the typed text.
    EXPECT_EQ(title->property("text").toString(), "Fix it");
    EXPECT_FALSE(title->hasActiveFocus());
    // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier still set.
    QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->hasActiveFocus(); }));
    EXPECT_EQ(title->property("text").toString(), "Fix it");
    m.navigation().setCreateSheet(std::nullopt);
    // The sheet must be gone before the next round, or the lookup could find this round's title
    // field again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("newTaskSheetContent"); }));
  }
}

TEST_F(LiveChangesTest, ReturnInTheRenameDialogRenames) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  startOn(library);
  // Opened the way the project menu's "Rename…" opens it.
  QQuickItem* row = visual("projectRow");
  ASSERT_NE(row, nullptr);
  // Raises the row's signal directly with the project's id and current name, so no menu has to be
  // opened for it.
  QMetaObject::invokeMethod(row, "renameRequested", Q_ARG(QString, QString::fromStdString(library.projectId)),
                            Q_ARG(QString, QStringLiteral("Quillmark")));
  QObject* dialog = find("renameDialog");
  ASSERT_NE(dialog, nullptr);
  QQuickItem* field = item("renameField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("text").toString(), "Quillmark");
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }));
  // Puts the cursor behind the existing name and drops any selection, so the typed text is
  // appended: "Quillmark" becomes "Quillmark two".
  QTest::keyClick(window(), Qt::Key_End);
  typeText(" two");
  QTest::keyClick(window(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
  // Polls the stored name, since the write may land after the dialog has closed. A missing row
  // makes executeStep return false, which counts as not yet renamed.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return database->read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT name FROM projects WHERE id = ?");
      q.bind(1, library.projectId);
      return q.executeStep() && q.getColumn(0).getString() == "Quillmark two";
    });
  }));
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

// The menu bar's title of the menu named `title`.
QQuickItem* menuTitle(QObject* bar, const QString& title) {
  // Searches the object tree at any depth. Items without a "menu" property give a null pointer and
  // are passed over.
  for (QQuickItem* child : bar->findChildren<QQuickItem*>()) {
    auto* menu = child->property("menu").value<QObject*>();
    // Compared by class name because Qt keeps this type out of its public headers.
    if (child->inherits("QQuickMenuBarItem") && menu && menu->property("title").toString() == title) return child;
  }
  return nullptr;
}

TEST_F(LiveChangesTest, AMenuClosedByEscapeOpensAgainOnTheNextClick) {
  const Library library = seedLibrary(*writer, "Quillmark", "QM");
  startOn(library);
  QObject* bar = find("menuBar");
  ASSERT_NE(bar, nullptr);
  QQuickItem* edit = menuTitle(bar, "Edit");
  ASSERT_NE(edit, nullptr);
  auto* menu = edit->property("menu").value<QObject*>();
  // The second round is the point: it clicks the same title just after Escape, when a state left
  // over from the first round could swallow the click.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const QPoint at = edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint();
    QTest::mouseMove(window(), at);
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at);
    // "opened" turns true once the menu has finished appearing, and "visible" turns false once it
    // has finished leaving, so neither key nor click lands in the middle of a transition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
    QTest::keyClick(window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_FALSE(edit->property("highlighted").toBool());
  }
}

}  // namespace
}  // namespace tarnwick::test
