// Swapping a new board in: the motion chosen and the staggered rings.
#include "ModelFixture.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/BoardLists.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Loads a second board over a first one and checks which motion is chosen, which cards ring and
// when, and what the column models and signals report. A refresh compares the new board with the
// one before, so the tests load a baseline first and then write their changes. Rings wait on the
// fake clock, and nothing rings until a test advances it. The helper reads a card's ring number
// from the shared map and gives 0 for a card that has not rung.
int ringOf(const AppModel& m, const std::string& id) {
  auto found = m.boardRefresh().ringTrigger().find(id);
  return found == m.boardRefresh().ringTrigger().end() ? 0 : found->second;
}

// With no earlier board to compare against, every card would look new, so the first load must not
// ring at all.
TEST_F(ModelTest, TheFirstBoardLandsWithoutRings) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  EXPECT_EQ(m.boardRefresh().boardMotion(), BoardRefresh::Motion::land);
  EXPECT_EQ(m.boardMotionText(), "land");
  // No wait is pending even before the clock moves, so the rings are not merely delayed.
  EXPECT_EQ(clock.pendingWaits(), 0);
  clock.advance(1s);
  EXPECT_TRUE(m.boardRefresh().ringTrigger().empty());
}

// The parameter is the reduced motion setting: it changes the motion chosen, but not the rings or
// their timing.
class RingTest : public ModelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RingTest, NewCardsRingFirstThenMovedOnes80MsApart) {
  const bool reduce = GetParam();
  appearance.setReduceMotion(reduce);
  const std::string p = project("Tarn", "TW");
  const std::string a = task(p, "A");
  AppModel& m = makeModel();
  // This board, holding A alone, is the baseline; the next refresh then finds B and C as new and A
  // as moved.
  refreshed();

  const std::string b = task(p, "B");
  const std::string c = task(p, "C");
  TaskUpdate move;
  move.status = TaskStatus::inProgress;
  writer->updateTask(a, move, "human");

  QSignalSpy motion(&m, &AppModel::boardMotionChanged);
  QStringList order;
  // Both handlers append to one list, which records the order of the signals; separate spies would
  // give only their counts.
  QObject::connect(&m, &AppModel::boardMotionChanged, [&] { order << "motion"; });
  QObject::connect(m.boardLists().columnCards(0), &QAbstractItemModel::rowsInserted, [&] { order << "cards"; });
  refreshed();
  EXPECT_EQ(m.boardRefresh().boardMotion(), reduce ? BoardRefresh::Motion::reduced : BoardRefresh::Motion::tarn);
  if (!reduce) {
    // The motion is known before the columns change.
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.front(), "motion");
  }
  // One refresh schedules all three rings at once, each 80 ms after the one before: 0, 80 and 160
  // ms.
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::nanoseconds>{0ms, 80ms, 160ms}));

  // The first ring has no delay but still goes through the clock, so it needs an advance of zero
  // to come due.
  clock.advance(0ms);
  EXPECT_EQ(m.boardRefresh().ringTrigger().size(), 1u);
  clock.advance(80ms);
  EXPECT_EQ(m.boardRefresh().ringTrigger().size(), 2u);
  EXPECT_EQ(ringOf(m, a), 0);
  clock.advance(80ms);
  // Ring numbers run on across cards: the two new ones hold 1 and 2, and the moved one gets 3.
  // They are compared as a set because the order of the two new cards is left open.
  EXPECT_EQ(ringOf(m, a), 3);
  EXPECT_EQ(std::set<int>({ringOf(m, b), ringOf(m, c)}), (std::set<int>{1, 2}));
  // The moved card's delegate sees its ring through its role.
  KeyedListModel* inProgress = m.boardLists().columnCards(1);
  // The row is looked up by id, since a card's position in the column is not what is tested here.
  const int row = inProgress->indexOf(QString::fromStdString(a));
  ASSERT_GE(row, 0);
  EXPECT_EQ(inProgress->get(row).value("ring").toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Motion, RingTest, ::testing::Values(false, true));

// The board is published again even when it is equal, but the card model compares by key and so
// reports neither moved nor changed rows to its views.
TEST_F(ModelTest, ARefreshWithoutChangesStillRepublishesTheBoardAndLands) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  QSignalSpy rowsMoved(m.boardLists().columnCards(0), &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(m.boardLists().columnCards(0), &QAbstractItemModel::dataChanged);
  refreshed();
  EXPECT_EQ(loaded.count(), 1);
  EXPECT_EQ(rowsMoved.count(), 0);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(m.boardRefresh().boardMotion(), BoardRefresh::Motion::land);
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(ModelTest, TheFilterNarrowsTheShownColumnsOnly) {
  // The column holds one task and one bug, so a filter on bugs leaves 1 of 2.
  const std::string p = project("Tarn", "TW");
  task(p, "Feature");
  writer->reportBug(p, BugInput("Crash", BugSeverity::high), "human");
  AppModel& m = makeModel();
  refreshed();
  EXPECT_EQ(m.boardLists().columnCards(0)->count(), 2);
  m.setFilterField("kind", "Bugs");
  m.setFilterField("kind", "bugs");  // not a menu text: ignored
  EXPECT_TRUE(m.filterActive());
  EXPECT_EQ(m.boardFilter().kind, "Bugs");
  EXPECT_EQ(m.boardLists().columnCards(0)->count(), 1);
  // The shown count follows the filter while the total does not, and the loaded board keeps both
  // cards. Clearing the filter can therefore restore the column without another refresh.
  EXPECT_EQ(m.columnsModel()->get(0).value("count").toInt(), 1);
  EXPECT_EQ(m.columnsModel()->get(0).value("totalCount").toInt(), 2);
  EXPECT_EQ(m.columnsModel()->get(0).value("title").toString(), "Todo");
  EXPECT_EQ(m.boardRefresh().loaded()->board.columns[0].cards.size(), 2u);
  m.clearFilter();
  EXPECT_EQ(m.boardLists().columnCards(0)->count(), 2);
}

// The model shows the refresh and list families through its own signals: each
// family signal reaches QML once.
TEST_F(ModelTest, EachBoardFamilySignalReachesTheModelOnce) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  // Added after the first load so that the next refresh has a difference to report and the motion
  // changes.
  task(p, "B");

  // The family and the model are watched side by side: equal counts of 1 show that a signal is
  // passed on and not also raised a second time.
  QSignalSpy familyLoaded(&m.boardRefresh(), &BoardRefresh::loadedChanged);
  QSignalSpy loaded(&m, &AppModel::loadedChanged);
  QSignalSpy motion(&m, &AppModel::boardMotionChanged);
  QSignalSpy diff(&m.boardRefresh(), &BoardRefresh::lastDiffChanged);
  QSignalSpy familyRows(&m.boardLists(), &BoardLists::activityRowsChanged);
  QSignalSpy rows(&m, &AppModel::activityRowsChanged);
  refreshed();
  EXPECT_EQ(familyLoaded.count(), 1);
  EXPECT_EQ(loaded.count(), 1);
  EXPECT_EQ(motion.count(), 1);  // land, then tarn for the new card
  EXPECT_EQ(diff.count(), 1);
  EXPECT_EQ(familyRows.count(), 1);
  EXPECT_EQ(rows.count(), 1);

  QSignalSpy trigger(&m, &AppModel::ringTriggerChanged);
  QSignalSpy rang(&m.boardRefresh(), &BoardRefresh::ringDue);
  // The one new card has its ring due at once, so a zero advance is enough to fire it.
  clock.advance(0ms);
  EXPECT_EQ(trigger.count(), 1);
  ASSERT_EQ(rang.count(), 1);
  const QString rangId = rang.at(0).at(0).toString();
  // The signal carries the card's id and its ring number, which must already be the number stored
  // in the map.
  EXPECT_EQ(rang.at(0).at(1).toInt(), ringOf(m, rangId.toStdString()));

  QSignalSpy sinceOnly(&m, &AppModel::activitySinceOnlyChanged);
  m.setActivitySinceOnly(true);
  m.setActivitySinceOnly(true);
  EXPECT_EQ(sinceOnly.count(), 1);
  EXPECT_TRUE(m.activitySinceOnly());
  // The refresh gave the first rows signal and the switch to new rows the second; the repeated
  // switch added none.
  EXPECT_EQ(rows.count(), 2);
}

}  // namespace
}  // namespace tarnwick::test
