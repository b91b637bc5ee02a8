// The list, bugs and plans tabs over a real database.
#include <QGuiApplication>
#include <QPointer>

#include "shell/screens/TaskScreensFixture.h"
#include "model/Navigation.h"
#include "loading/LoadedBoard.h"
#include "loading/TaskDetailVM.h"
#include "loading/PlanDetailVM.h"
#include "model/BoardTab.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// The lookups go through object names built from a task key or a group title, so a test finds a
// row or header only while the list really has that item.
class ListAndPlansScreenTest : public TaskScreensTest {
 protected:
  // Null while the list has no such row, which the tests use both to wait for a row and to prove
  // one absent. It is looked up anew on each call, so a row rebuilt after a status change is not
  // reached through an old pointer.
  QQuickItem* row(const QString& key) { return visual("listRow_" + key); }
  // -1 means that there is no such header, so a missing group can't be mistaken for a header that
  // counts 0.
  int headerCount(const QString& title) {
    QQuickItem* header = visual("listHeader_" + title);
    return header ? header->property("count").toInt() : -1;
  }
};

TEST_F(ListAndPlansScreenTest, TheListGroupsRowsByStatusAndOffersTheTaskMenu) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string a = task(alpha, "Write the parser");
  const std::string b = task(alpha, "Ship the release");
  task(alpha, "Later maybe", TaskStatus::backlog);
  TaskUpdate done;
  done.status = TaskStatus::done;
  writer->updateTask(b, done, "human");
  TaskUpdate cancelled;
  cancelled.status = TaskStatus::cancelled;
  writer->updateTask(task(alpha, "Dropped idea"), cancelled, "human");
  AppModel& model = startOnBoard();
  model.navigation().select(BoardTab::list);
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("TW-1") != nullptr; }));
  shootBoth("list-tab");
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("TW-2") != nullptr; }));
  EXPECT_EQ(headerCount("Todo"), 1);
  EXPECT_EQ(headerCount("Done"), 1);
  // The backlog and cancelled tasks are stored, yet the list gives their groups no header at all.
  EXPECT_EQ(visual("listHeader_Backlog"), nullptr);
  EXPECT_EQ(visual("listHeader_Cancelled"), nullptr);
  // The first group's header starts the list; later ones keep a gap above.
  EXPECT_EQ(visual("listHeader_Todo")->y(), 0);
  EXPECT_EQ(visual("listHeader_Done")->y(), 20);
  EXPECT_LT(row("TW-1")->y(), row("TW-2")->y());
  EXPECT_FALSE(below(row("TW-1"), "rowStrike"));
  EXPECT_TRUE(below(row("TW-2"), "rowStrike"));

  clickItem(row("TW-1"), Qt::RightButton);
  QObject* menu = nullptr;
  // The row holds its menu in the "menu" property of one of its child items. Children without that
  // property give an invalid QVariant and are passed over.
  for (QQuickItem* child : row("TW-1")->childItems()) {
    const QVariant value = child->property("menu");
    if (value.isValid() && value.value<QObject*>()) menu = value.value<QObject*>();
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  // The move below takes the row to another group, which may destroy the menu with it. The
  // QPointer turns null in that case, so the closing call at the end is skipped.
  QPointer<QObject> guard(menu);
  QObject* copyKey = menu->findChild<QObject*>("menuCopyKey");
  ASSERT_NE(copyKey, nullptr);
  // Emitting the signal by name runs the entry's handler without a click at its position.
  QMetaObject::invokeMethod(copyKey, "triggered");
  EXPECT_TRUE(QTest::qWaitFor([&] { return pasteboard.plainText() == "TW-1"; }));

  // "Move to" → "In review" stores the move; the row moves to its new group.
  QObject* moveTo = menu->findChild<QObject*>("menuMoveTo");
  ASSERT_NE(moveTo, nullptr);
  QQuickItem* inReview = nullptr;
  // The submenu's entries are fetched by index; entry stays null if the call yields nothing, hence
  // the check before its name is read.
  for (int i = 0; i < moveTo->property("count").toInt(); ++i) {
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(moveTo, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
    if (entry && entry->objectName() == "menuMove_in_review") inReview = entry;
  }
  ASSERT_NE(inReview, nullptr);
  QMetaObject::invokeMethod(inReview, "triggered");
  // The database is checked first, then the list. The move went through the app, so the new group
  // must appear without a call to refreshed().
  EXPECT_TRUE(QTest::qWaitFor([&] { return storedTask(a)->status == TaskStatus::inReview; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return headerCount("In review") == 1; }));
  EXPECT_EQ(visual("listHeader_Todo"), nullptr);
  if (guard) QMetaObject::invokeMethod(guard, "close");

  clickItem(row("TW-1"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.navigation().openDetail().has_value(); }));
}

// The project has an ordinary task from the start, so the empty state depends on bugs alone and
// not on an empty project.
TEST_F(ListAndPlansScreenTest, TheBugsTabShowsItsEmptyStateOrTheBugs) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  task(alpha, "Write the parser");
  AppModel& model = startOnBoard();
  model.navigation().select(BoardTab::bugs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("bugsEmptyState"); }));
  const QStringList shown = texts(item("bugsEmptyState"));
  EXPECT_TRUE(shown.contains("No open bugs"));
  EXPECT_TRUE(shown.contains("Agents log bugs with report_bug, or press Ctrl+Shift+N."));
  EXPECT_TRUE(shown.contains("New bug"));
  shootBoth("bugs-empty");
  click("newBugButton");
  EXPECT_EQ(model.navigation().createSheet(), AppModel::CreateKind::bug);
  // Clears the requested sheet so that the rest of the test runs without it.
  model.navigation().setCreateSheet(std::nullopt);

  writer->reportBug(alpha, BugInput("Crash on start", BugSeverity::high), "human");
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return row("TW-2") != nullptr && row("TW-2")->isVisible(); }));
  EXPECT_FALSE(shows("bugsEmptyState"));
  EXPECT_EQ(row("TW-1"), nullptr);
  EXPECT_EQ(headerCount("Todo"), 1);
  EXPECT_TRUE(below(row("TW-2"), "rowSeverity"));
  EXPECT_EQ(below(row("TW-2"), "rowSeverity")->property("severity").toString(), "High");
}

TEST_F(ListAndPlansScreenTest, ThePlansTabOpensTheFirstPlanAndFollowsTheLoadedPage) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  TaskInput first("Parser");
  first.milestoneName = "Beta";
  // In the body, the bold and code marks become tags and the line break becomes <br>, but "- item"
  // stays as typed and makes no list.
  const Plan plan = writer->writePlan(alpha, "Launch", "**Go** live with `make run`\n- item", std::nullopt, PlanStatus::active,
                                      {first, TaskInput("Docs")}, "human").plan;
  const Plan empty = writer->writePlan(alpha, "Empty plan", "", std::nullopt, PlanStatus::active, {}, "human").plan;
  AppModel& model = startOnBoard();
  model.navigation().select(BoardTab::plans);
  // Nothing is clicked here: entering the tab opens Launch, although a second active plan exists.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.navigation().openPlanDetail().has_value(); }));
  EXPECT_EQ(model.navigation().openPlanDetail()->id, plan.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("planDetailPage") != nullptr; }));
  EXPECT_TRUE(texts(visual("planDetailPage")).contains("0 of 2 tasks"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return below(visual("planBody"), "textPiece") != nullptr; }));
  // Rich text around the escaped body: code spans in the monospaced family,
  // white space as written.
  QQuickItem* piece = below(visual("planBody"), "textPiece");
  EXPECT_EQ(piece->property("textFormat").toInt(), static_cast<int>(Qt::RichText));
  const QString pieceText = piece->property("text").toString();
  EXPECT_TRUE(pieceText.contains("<body style=\"white-space: pre-wrap\"><b>Go</b> live with <code>make run</code><br>- item</body>"))
      << pieceText.toStdString();
  EXPECT_TRUE(pieceText.contains("code { font-family: 'JetBrains Mono'; }")) << pieceText.toStdString();
  QQuickItem* planRow = visual("planRow_" + QString::fromStdString(plan.id));
  ASSERT_NE(planRow, nullptr);
  EXPECT_TRUE(planRow->property("selected").toBool());
  EXPECT_EQ(planRow->property("title").toString(), "Launch");
  EXPECT_EQ(below(item("planListPane"), "milestonesHeader") != nullptr, true);
  shootBoth("plans-tab");

  clickItem(visual("planRow_" + QString::fromStdString(empty.id)));
  // The open id and the page's text are waited for separately, and the optional is tested before
  // its id is read.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model.navigation().openPlanDetail() && model.navigation().openPlanDetail()->id == empty.id; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(visual("planDetailPage")).contains("0 of 0 tasks"); }));
  EXPECT_TRUE(texts(item("planListPane")).contains("0 of 0 done"));

  // The milestone's highlight comes with its page.
  const QString milestone = QString::fromStdString(model.boardRefresh().loaded()->milestoneRows.front().id);
  clickItem(visual("milestoneRow_" + milestone));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("milestoneRow_" + milestone)->property("selected").toBool(); }));
  // Plans and milestones share this one open detail, so opening a milestone leaves no plan row
  // selected.
  EXPECT_EQ(model.navigation().openPlanDetail()->id, milestone.toStdString());
  EXPECT_FALSE(visual("planRow_" + QString::fromStdString(plan.id))->property("selected").toBool());
}

TEST_F(ListAndPlansScreenTest, ThePlansTabWithoutPlansOpensNothing) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  AppModel& model = startOnBoard();
  model.navigation().select(BoardTab::plans);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("planPlaceholder"); }));
  EXPECT_EQ(item("planPlaceholder")->property("text").toString(), "Select a plan or milestone");

  // A milestone without a plan gives the pane something to list but nothing that may open unasked.
  TaskInput withMilestone("Parser");
  withMilestone.milestoneName = "Beta";
  writer->addTasks(alpha, {withMilestone}, "human");
  refreshed();
  // Leaving the tab and coming back repeats the entry into it, now with the milestone loaded.
  model.navigation().select(BoardTab::board);
  model.navigation().select(BoardTab::plans);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("milestonesHeader"); }));
  // The condition names what must not happen: for 200 ms no detail may open and the placeholder
  // must stay. A single check could pass before a late opening.
  EXPECT_TRUE(quietFor(200, [&] { return model.navigation().openPlanDetail().has_value() || !shows("planPlaceholder"); }))
      << "a plan opens by itself";
}

}  // namespace
}  // namespace tarnwick::test
