// Keyboard selection over the columns, tabs and opening details.
#include "ModelFixture.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"
#include "model/PaletteSearch.h"
#include "model/PromptCopies.h"
#include "loading/BoardFilter.h"
#include "loading/TaskDetailVM.h"
#include "loading/PlanDetailVM.h"
#include "model/PlanSelection.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"
#include "model/BoardLists.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// QML listens on the model while the state lives in its families: a change
// made through a family reaches the model's signal once, a repeat not at all.
TEST_F(ModelTest, AChangeMadeInAFamilyNotifiesTheModelOnce) {
  // Built without a database or live updates, so no refresh or poll can raise a signal; what the
  // spies count comes from the setters alone.
  AppModel& m = makeModel(/*liveUpdates=*/false, /*withDatabase=*/false);
  Navigation& nav = m.navigation();
  PaletteSearch& palette = m.palette();
  // Pairs a signal of the model with the family setter expected to raise it. The lambdas hold
  // references to the model and its families, so they must not outlive this test.
  struct Case {
    const char* name;
    void (AppModel::*signal)();
    std::function<void()> change;
  };
  // The values have to differ from the state the model starts in, or the first call would already
  // be a repeat and the count would stay 0. A fresh model shows its inspector and its window, for
  // example, so those two cases pass false. All cases share one model, and the checks at the end
  // read the state they leave behind.
  const std::vector<Case> cases{
      {"tab", &AppModel::currentTabChanged, [&] { nav.setCurrentTab(BoardTab::plans); }},
      {"inspector", &AppModel::inspectorVisibleChanged, [&] { nav.setInspectorVisible(false); }},
      {"backlog", &AppModel::backlogOpenChanged, [&] { nav.setBacklogOpen(true); }},
      {"sheet", &AppModel::createSheetChanged, [&] { nav.setCreateSheet(AppModel::CreateKind::bug); }},
      {"window", &AppModel::windowVisibleChanged, [&] { nav.setWindowVisible(false); }},
      {"card", &AppModel::selectedCardIDChanged, [&] { nav.setSelectedCardID("t-1"); }},
      {"prompt", &AppModel::detailPromptVisibleChanged, [&] { m.prompts().setDetailPromptVisible(true); }},
      {"copied", &AppModel::detailPromptCopiedChanged, [&] { m.prompts().setDetailPromptCopied(true); }},
      {"detail", &AppModel::openDetailChanged, [&] { nav.setOpenDetail(TaskDetailVM{}); }},
      {"plan", &AppModel::openPlanDetailChanged, [&] { nav.setOpenPlanDetail(PlanDetailVM{}); }},
      {"range", &AppModel::overviewRangeChanged, [&] { m.overview().setRange(OverviewRange::month); }},
      {"search", &AppModel::searchTextChanged, [&] { palette.setSearchText("x"); }},
      {"focus", &AppModel::searchFocusTokenChanged, [&] { palette.setSearchFocusToken(3); }},
      {"open", &AppModel::paletteOpenChanged, [&] { palette.setOpen(true); }},
      {"query", &AppModel::paletteQueryChanged, [&] { palette.setQuery("q"); }},
      {"selection", &AppModel::paletteSelectionChanged, [&] { palette.setSelection(2); }},
  };
  // A new spy per case starts its count at zero, so signals from earlier cases are not included.
  // Of the two calls the first is a real change and the second a repeat; a total of 1 rules out
  // both a lost signal and a double one.
  for (const Case& c : cases) {
    QSignalSpy spy(&m, c.signal);
    c.change();
    c.change();
    EXPECT_EQ(spy.count(), 1) << c.name;
  }
  // The results reach QML through their list model, not a model signal.
  QSignalSpy results(&palette, &PaletteSearch::resultsChanged);
  // Both calls pass an equal list, so the second must be recognised by comparing the rows
  // themselves.
  PaletteResultVM result;
  result.id = "t-1";
  result.kind = "task";
  palette.setResults({result});
  palette.setResults({result});
  EXPECT_EQ(results.count(), 1);
  // The cases went through the families, and these reads go mostly through the model's own
  // getters, which shows that both sides see the same state. The bug sheet reads as 1, and a
  // detail built from defaults still counts as open and valid.
  EXPECT_EQ(m.currentTabText(), "Plans");
  EXPECT_EQ(m.createSheetValue(), 1);
  EXPECT_EQ(m.selectedCardIDText(), "t-1");
  EXPECT_EQ(m.overview().range(), OverviewRange::month);
  EXPECT_EQ(m.paletteResultsModel()->count(), 1);
  EXPECT_TRUE(m.openDetailValue().valid);
}


// The selection starts empty, and the path needs a column with two cards, a later column with one,
// and at least one empty column.
TEST_F(ModelTest, ArrowKeysWalkTheUnfilteredColumnsSkippingEmptyOnes) {
  const std::string p = project("Tarn", "TW");
  const std::string a = task(p, "A", TaskStatus::inProgress);
  const std::string b = task(p, "B", TaskStatus::inProgress);
  const std::string c = task(p, "C", TaskStatus::done);
  AppModel& m = makeModel();
  refreshed();
  // The expected path relies on A lying above B, so the order is fixed here before a key is
  // pressed.
  ASSERT_EQ(columnIds(1), (std::vector<std::string>{a, b}));
  // A filter hiding everything does not change where the keys go.
  BoardFilter hideAll;
  hideAll.tag = "nothing-has-this-tag";
  m.boardLists().setFilter(hideAll);

  using Move = AppModel::SelectionMove;
  // With nothing selected, down lands on A. Right passes the empty column to C, and left comes
  // back to A in the first row. Up at the top stays on A, down reaches B, and right from the
  // second row lands on C, the one card there.
  const std::vector<std::pair<Move, std::string>> steps{
      {Move::down, a}, {Move::right, c}, {Move::left, a}, {Move::up, a}, {Move::down, b}, {Move::right, c},
  };
  for (const auto& [move, expected] : steps) {
    m.navigation().moveSelection(move);
    EXPECT_EQ(m.navigation().selectedCardID(), std::optional<std::string>(expected));
  }
  // Right of the last column and down from the last card do nothing.
  m.navigation().moveSelection(Move::right);
  m.navigation().moveSelection(Move::down);
  EXPECT_EQ(m.navigation().selectedCardID(), std::optional<std::string>(c));
}

// The selection is kept as an id, not as a row and column, so it can name a card that the columns
// no longer show.
TEST_F(ModelTest, ASelectedCardThatLeftTheColumnsRestartsAtTheFirstCard) {
  const std::string p = project("Tarn", "TW");
  const std::string a = task(p, "A");
  const std::string b = task(p, "B", TaskStatus::inReview);
  AppModel& m = makeModel();
  refreshed();
  // B is selected while it is still in review; the backlog it then moves to is not one of the
  // board's columns.
  m.navigation().setSelectedCardID(b);
  TaskUpdate toBacklog;
  toBacklog.status = TaskStatus::backlog;
  writer->updateTask(b, toBacklog, "human");
  refreshed();
  // Left has no position to start from once B is gone, so the result is A, the first card, rather
  // than a neighbour.
  m.navigation().moveSelection(AppModel::SelectionMove::left);
  EXPECT_EQ(m.navigation().selectedCardID(), std::optional<std::string>(a));
}

// Opens a task, its prompt and a plan together, so that one tab choice has all of them to close.
TEST_F(ModelTest, ChoosingATabClosesTheOpenTaskAndPlan) {
  const std::string p = project("Tarn", "TW");
  const std::string a = task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  m.openTask(QString::fromStdString(a));
  // The detail is loaded in the background; without this wait the later check for a closed detail
  // could pass before there was one to close.
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openDetail().has_value(); }));
  m.setDetailPromptVisible(true);
  // The plan selection is set at once, before a page is found, so an unknown id is enough to have
  // something to close.
  m.openPlan("no-such-plan");
  ASSERT_TRUE(m.navigation().openPlanSelection());

  // The board is already the current tab. Choosing it again raises no tab signal, yet it must
  // still close everything, so the closing cannot hang on that signal.
  QSignalSpy tab(&m, &AppModel::currentTabChanged);
  m.navigation().select(BoardTab::board);
  EXPECT_EQ(tab.count(), 0);
  EXPECT_FALSE(m.navigation().openTaskID());
  EXPECT_FALSE(m.navigation().openDetail());
  EXPECT_FALSE(m.navigation().openPlanSelection());
  EXPECT_FALSE(m.detailPromptVisible());
}

// The two opens follow each other without a wait between them, so the load for A can still be
// running when B becomes the open task.
TEST_F(ModelTest, ALateDetailLoadForATaskNoLongerOpenIsDropped) {
  const std::string p = project("Tarn", "TW");
  const std::string a = task(p, "A");
  const std::string b = task(p, "B");
  AppModel& m = makeModel();
  refreshed();
  m.openTask(QString::fromStdString(a));
  m.openTask(QString::fromStdString(b));
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openDetail().has_value(); }));
  // The first load, ending later, does not put its task back.
  EXPECT_TRUE(quietFor(50, [&] { return !m.navigation().openDetail() || m.navigation().openDetail()->title != "B"; }));
  ASSERT_TRUE(m.navigation().openDetail());
  EXPECT_EQ(m.navigation().openDetail()->title, "B");
}

// Covers both paths of setRange: a new range notifies and loads, while the same range loads again
// without notifying.
TEST_F(ModelTest, OverviewRangesReadTheirWindowAndTheShownRangeReloads) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  QSignalSpy range(&m, &AppModel::overviewRangeChanged);
  // The metrics are read after the returned future has finished; before that they may be absent or
  // old.
  ASSERT_TRUE(finished(m.overview().setRange(OverviewRange::month)));
  EXPECT_EQ(range.count(), 1);
  EXPECT_EQ(m.overviewRangeText(), "30 days");
  ASSERT_TRUE(m.overview().metrics());
  EXPECT_EQ(m.overview().metrics()->kpis.openNow, 1);
  EXPECT_TRUE(m.overviewMetricsValue().valid);

  // The task is written without a board refresh, so the open count can go from 1 to 2 only through
  // the reload that setRange starts, while the range signal stays at 1.
  task(p, "B");
  ASSERT_TRUE(finished(m.overview().setRange(OverviewRange::month)));
  EXPECT_EQ(range.count(), 1);
  EXPECT_EQ(m.overview().metrics()->kpis.openNow, 2);
}

// The plan is written before the model is built, and its single step becomes the one task counted
// on the page.
TEST_F(ModelTest, OpeningAPlanLoadsItsPage) {
  const std::string p = project("Tarn", "TW");
  WritePlanResult plan = writer->writePlan(p, "Launch", "Body", std::nullopt, std::nullopt,
                                           {TaskInput("Step one")}, "human");
  AppModel& m = makeModel();
  refreshed();
  m.openPlan(QString::fromStdString(plan.plan.id));
  // openPlan returns before the page is there, so the test waits for the detail before reading it.
  ASSERT_TRUE(waitUntil([&] { return m.navigation().openPlanDetail().has_value(); }));
  EXPECT_EQ(m.navigation().openPlanDetail()->title, "Launch");
  // This is the form handed to QML: its tasks are held as variants and have to be unpacked to
  // their value type.
  const PlanDetailValue page = m.openPlanDetailValue();
  EXPECT_EQ(page.totalCount, 1);
  EXPECT_EQ(page.tasks.front().value<PlanTaskValue>().title, "Step one");
}

}  // namespace
}  // namespace tarnwick::test
