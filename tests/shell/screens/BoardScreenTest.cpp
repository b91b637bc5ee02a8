// The board screens inside the whole shell, over a real database filled
// through the Writer: drops stored and undone, the Done lane's limit, the
// toolbar's items, the filter menu, the backlog popover, the first-run guide
// and the sidebar's project dialogs.
#include <algorithm>
#include <iostream>

#include <QAccessible>
#include <QPointer>
#include <QQmlProperty>

#include "core/PromptBuilder.h"
#include "data/Queries.h"
#include "shell/screens/TaskScreensFixture.h"
#include "core/Writer.h"
#include "loading/DrawnText.h"
#include "loading/LoadedBoard.h"
#include "model/TaskActions.h"
#include "model/GitSchedule.h"
#include "loading/BoardFilter.h"
#include "loading/TaskDetailVM.h"
#include "data/Enums.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"
#include "model/Notices.h"

namespace tarnwick::test {
namespace {

// Drives the board as a person does, with mouse and keys on the real scene, and compares three
// views of the result: the items on screen, the app's model and the rows in the database. A test
// opens the database, adds projects and tasks through the fixture, and only then starts the shell.
// Changes reach the board from two sides, through gestures on the scene or through the writer, as
// from another process. The scene follows later in either case, so tests wait for a condition and
// for the scene to be still before they take positions or click.
class BoardScreenTest : public TaskScreensTest {
 protected:
  // The board's card of task `id` (null when it shows none).
  QQuickItem* card(const std::string& id) { return cardIn(window()->contentItem(), QString::fromStdString(id)); }
  // Searches depth first: a child is tested itself before its own children. The first match wins,
  // and null means that no visible card carries the id, which is also the case for a card the list
  // has not made.
  static QQuickItem* cardIn(QQuickItem* root, const QString& id) {
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == "laneCard" && child->isVisible() && child->property("taskId").toString() == id)
        return child;
      if (QQuickItem* found = cardIn(child, id)) return found;
    }
    return nullptr;
  }
  // Every visible item named `name` below `root`, in tree order.
  static QList<QQuickItem*> allBelow(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == name && child->isVisible()) found << child;
      // The search goes on below a match too, so nested items of the same name are counted as
      // well.
      found << allBelow(child, name);
    }
    return found;
  }
  static int countBelow(QQuickItem* root, const QString& name) { return static_cast<int>(allBelow(root, name).size()); }
  // In scene coordinates, which is what the mouse helpers expect for positions in the window.
  QPoint centre(QQuickItem* target) const {
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
  }
  // Presses at `from`, moves there in steps to `to`, releases, and lets the
  // board's motion end.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    const int steps = 12;
    // Several moves, not one jump, so that the press can grow into a drag. Multiplying before
    // dividing makes the last step land exactly on `to`: over 120 pixels the pointer advances by
    // 10 each time, and i = 12 gives the full distance.
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(window(), from + (to - from) * i / steps, 10);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, to, 10);
    EXPECT_TRUE(waitForStillScene(window()));
  }
  // Reads the database itself and not the model, so a test can tell a stored change from one that
  // is merely shown.
  std::optional<Task> stored(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::task(db, id); });
  }
  // Waits until the stored task has this status and sort order, then for the
  // board to have drawn it (and its travel to be over).
  bool storedAt(const std::string& id, TaskStatus status, double sortOrder) {
    // The model's status is part of the condition because it can lag behind the database. The sort
    // orders are compared exactly; the tests use whole numbers such as 0.0 and 1.0.
    const bool ok = QTest::qWaitFor([&] {
      const std::optional<Task> task = stored(id);
      return task && task->status == status && task->sortOrder == sortOrder && app->model()->actions().currentStatus(id) == status;
    });
    return ok && waitForStillScene(window());
  }
  QString accessibleName(QQuickItem* target) {
    // An item without an accessible interface gives an empty name, so the comparison fails instead
    // of the test crashing.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
    return accessible ? accessible->text(QAccessible::Name) : QString();
  }
  QString menuItemText(QObject* menu, int index) {
    QQuickItem* entry = nullptr;
    // The menu hands out its entries by position from 0. If there is none at `index`, `entry`
    // stays null and the text is empty.
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    return entry ? entry->property("text").toString() : QString();
  }
};

TEST_F(BoardScreenTest, DropsAreStoredAndUndoneThroughTheBoard) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  const std::string first = task(p, "Write the parser");
  task(p, "Ship the release notes");
  // The third task of the project, so its key is NV-3, the name the undo texts below carry.
  const std::string working = task(p, "Wire the login form", TaskStatus::inProgress);
  TarnwickApp& shell = start();
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(working) && card(first); }));
  EXPECT_EQ(stored(first)->sortOrder, 1.0);

  // Onto the first Todo card: just before it.
  drag(centre(card(working)), centre(card(first)));
  ASSERT_TRUE(storedAt(working, TaskStatus::todo, 0.0))
      << toText(stored(working)->status) << " " << stored(working)->sortOrder;
  EXPECT_EQ(shell.undoStack()->undoText(), "Move NV-3");

  // Onto the empty In review lane, below its header.
  QQuickItem* review = visual("lane_in_review");
  ASSERT_NE(review, nullptr);
  drag(centre(card(working)), review->mapToScene(QPointF(review->width() / 2, 200)).toPoint());
  // In an empty lane the numbering starts anew, so the card gets 1.0 and not a value derived from
  // its old 0.0.
  ASSERT_TRUE(storedAt(working, TaskStatus::inReview, 1.0));
  const int steps = shell.undoStack()->count();

  // Onto itself: nothing is written. The card is picked up where it rests,
  // not where it travels into its new lane.
  ASSERT_TRUE(waitForStillScene(window()));
  drag(centre(card(working)), centre(card(working)) + QPoint(30, 10));
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(stored(working)->status, TaskStatus::inReview);
  // The undo stack is as long as before, so the drop in place cannot be undone: it left no empty
  // step.
  EXPECT_EQ(shell.undoStack()->count(), steps);

  // The Edit menu's undo puts the card back in the status the last move
  // found it in.
  QObject* undo = find("command:undo");
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->property("text").toString(), "Undo Move NV-3");
  QMetaObject::invokeMethod(undo, "trigger");
  EXPECT_TRUE(QTest::qWaitFor([&] { return stored(working)->status == TaskStatus::todo; }));
  EXPECT_EQ(shell.undoStack()->redoText(), "Move NV-3");
}

TEST_F(BoardScreenTest, ACardChangingLanesTravelsFromItsOldPlace) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  const std::string moving = task(p, "Write the parser");
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(moving) != nullptr; }));
  // Taken before the change, since the card's item in the old lane may be gone afterwards.
  const QPointF before = card(moving)->mapToScene(QPointF(0, 0));

  TaskUpdate update;
  update.status = TaskStatus::inProgress;
  // Written past the model, as an agent would do it, so the board learns of the move through the
  // refresh that follows.
  writer->updateTask(moving, update, "agent");
  model.boardRefresh().refresh();
  QQuickItem* traveller = nullptr;
  // The assignment inside the condition keeps the item that was found. The travelling card exists
  // for the length of its motion only, so it has to be caught while waiting.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (traveller = visual("travellingCard")) != nullptr; }, 2000));
  // It sets out from the card's old place (give or take the first frames).
  EXPECT_LT(traveller->mapToScene(QPointF(0, 0)).x(), before.x() + 60);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("travellingCard") == nullptr; }));
  QQuickItem* arrived = card(moving);
  ASSERT_NE(arrived, nullptr);
  // Well to the right of the start. With the limit of 60 above, this tells a card that sets out
  // from its old lane from one that simply appears in the new one.
  EXPECT_GT(arrived->mapToScene(QPointF(0, 0)).x(), before.x() + 100);
  EXPECT_FALSE(arrived->property("travelling").toBool());
}

TEST_F(BoardScreenTest, TheDoneLaneShowsTenOfElevenDoneTasks) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  // One more than the lane shows, so the limit takes effect.
  for (int i = 1; i <= 11; ++i) task(p, "Finished " + std::to_string(i), TaskStatus::done);
  startOnBoard();
  QQuickItem* done = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (done = visual("lane_done")) && countBelow(done, "laneCard") > 0; }));
  // The lane holds ten (it makes only those in view).
  EXPECT_EQ(below(done, "laneCards")->property("count").toInt(), 10);
  // The header counts the ten cards the lane holds, not the eleven done tasks in the database.
  EXPECT_EQ(below(done, "columnCount")->property("text").toString(), "10");
}

TEST_F(BoardScreenTest, ToolbarItemsOnTheBoardAndOnAnOpenTask) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  const std::string fix = task(p, "Fix login");
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("projectTitle"); }));
  EXPECT_EQ(item("projectTitleName")->property("text").toString(), "Norvel");
  EXPECT_EQ(item("projectTitleKey")->property("text").toString(), "NV");
  EXPECT_FALSE(shows("branchChip")) << "no repository, no branch";
  EXPECT_EQ(item("backlogCount")->property("text").toString(), "0");
  EXPECT_EQ(item("inspectorToggle")->property("helpText").toString(), "Hide inspector (Ctrl+Alt+I)");
  EXPECT_EQ(accessibleName(item("inspectorToggle")), "Toggle inspector");
  EXPECT_EQ(below(item("newTaskButton"), "hint")->property("text").toString(), "Ctrl+N");

  model.git().setCurrentBranch("feature/a-very-long-branch-name-that-cannot-fit-in-the-chip-at-all");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("branchChip"); }));
  // The chip is limited to 220 and cuts the drawn name, while the accessible name below still has
  // to give the whole branch.
  EXPECT_LE(item("branchChip")->width(), 220.0);
  EXPECT_EQ(accessibleName(item("branchChip")),
            "Current branch feature/a-very-long-branch-name-that-cannot-fit-in-the-chip-at-all");
  shootBoth("toolbar-board");

  // Since-only with nothing newer than the last look.
  model.boardLists().markActivitySeen();
  // Works together with the call above it: without marking the feed as seen first, the new task's
  // own activity would count as news and the list would not be empty.
  model.setActivitySinceOnly(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("activityEmpty"); }));
  EXPECT_EQ(item("activityEmpty")->property("text").toString(), "Nothing new since you last looked.");

  click("inspectorToggle");
  EXPECT_FALSE(model.inspectorVisible());
  EXPECT_EQ(item("inspectorToggle")->property("helpText").toString(), "Show inspector (Ctrl+Alt+I)");
  click("inspectorToggle");
  EXPECT_TRUE(model.inspectorVisible());

  model.openTask(QString::fromStdString(fix));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("detailBreadcrumb") && shows("detailActions"); }));
  EXPECT_FALSE(shows("tabControl"));
  EXPECT_EQ(item("backTitle")->property("text").toString(), "Norvel");
  EXPECT_EQ(item("detailBreadcrumb")->property("backHelp").toString(), "Back to Norvel (Ctrl+[)");
  EXPECT_EQ(accessibleName(item("backButton")), "Back to Norvel");
  EXPECT_EQ(item("breadcrumbKey")->property("text").toString(), "NV-1");
  EXPECT_EQ(below(item("statusButton"), "title")->property("text").toString(), "Mark done");
  // Kept to compare after the label has changed. "Copied" needs another width than the usual
  // label, and the button must not resize, or the items beside it would shift.
  const double copyWidth = item("copyPromptButton")->width();
  EXPECT_GE(copyWidth, 132.0);
  model.setDetailPromptCopied(true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return below(item("copyPromptButton"), "title")->property("text").toString() == "Copied"; }));
  EXPECT_DOUBLE_EQ(item("copyPromptButton")->width(), copyWidth);
  shootBoth("toolbar-task");

  click("backButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("tabControl") && !model.navigation().openDetail(); }));
}

// The inspector's rows follow the keyed activity rows: a new activity adds
// its row on top and the rows already drawn stay the same items.
TEST_F(BoardScreenTest, ANewActivityAddsOneRowAndKeepsTheOthers) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  task(p, "Write the parser");
  task(p, "Ship the release notes");
  startOnBoard();
  QQuickItem* inspector = nullptr;
  // The feed's rows top to bottom (a list view keeps its items in the order
  // it made them).
  auto sentences = [&] {
    QList<QQuickItem*> rows = allBelow(inspector, "activitySentence");
    std::stable_sort(rows.begin(), rows.end(),
                     [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
    return rows;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (inspector = visual("activityInspector")) && countBelow(inspector, "activitySentence") > 0; }));
  // Guarded pointers turn null when their item is destroyed, so a row that was thrown away and
  // made again is noticed instead of being compared through a stale address.
  QList<QPointer<QQuickItem>> before;
  QStringList texts;
  for (QQuickItem* sentence : sentences()) {
    before << sentence;
    texts << sentence->property("text").toString();
  }

  task(p, "Wire the login form");
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return countBelow(inspector, "activitySentence") == before.size() + 1; }));
  shootBoth("inspector-rows");
  const QList<QQuickItem*> after = sentences();
  // Only the end of the sentence is compared: it is rich text, and the actor's name stands in the
  // span before it.
  EXPECT_TRUE(after.front()->property("text").toString().endsWith("</span> added NV-3 to Todo"));
  for (int i = 0; i < before.size(); ++i) {
    ASSERT_FALSE(before[i].isNull()) << "row " << i << " was made again";
    // Moved down by one: what was row 0 must now be row 1, and it must be the same item and not an
    // equal copy.
    EXPECT_EQ(after[i + 1], before[i].data());
    EXPECT_EQ(before[i]->property("text").toString(), texts[i]);
  }
}

// A long feed opened with the board makes the rows in view (and the list's
// cache around them), not every row it holds: the inspector's view is not as
// tall as the feed before its layout sizes it.
TEST_F(BoardScreenTest, TheInspectorMakesOnlyTheRowsInViewAsTheBoardAppears) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  for (int batch = 0; batch < 2; ++batch) {
    std::vector<TaskInput> many;
    // Titles run on across the batches, Task 0 to Task 39 and then Task 40 to Task 79.
    for (int i = 0; i < 40; ++i) many.emplace_back("Task " + std::to_string(batch * 40 + i));
    writer->addTasks(p, many, "human");
  }
  AppModel& model = startOnBoard();
  QQuickItem* inspector = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return (inspector = visual("activityInspector")) && countBelow(inspector, "activitySentence") > 0; }));
  ASSERT_TRUE(waitForStillScene(window()));
  // The number of rows the model holds, whether or not the view has made an item for them.
  const int held = model.boardLists().activity()->rowCount();
  ASSERT_GE(held, 40);
  // Every row made, shown or kept aside for reuse.
  std::function<int(QQuickItem*)> made = [&](QQuickItem* root) {
    int count = 0;
    // Unlike countBelow this does not ask for visibility, because a hidden row has cost its making
    // too. Each match adds 1 to the count of its own subtree.
    for (QQuickItem* child : root->childItems()) count += (child->objectName() == "activitySentence") + made(child);
    return count;
  };
  // The limit is relative to the feed: for 80 rows held, fewer than 60 may have been made.
  EXPECT_LT(made(inspector), held * 3 / 4) << "of " << held << " rows";
}

TEST_F(BoardScreenTest, FilterMenuWritesOneFieldAndShowsWhetherItIsActive) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  task(p, "Write the parser");
  const std::string blocked = task(p, "Wire the login form");
  TaskUpdate update;
  update.blocked = true;
  writer->updateTask(blocked, update, "human");
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(blocked) != nullptr; }));
  QQuickItem* button = item("filterButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(accessibleName(button), "Filters");
  // The open count before any filter is set, for the comparison once one is active.
  const QString open = item("statOpen")->property("text").toString();

  click("filterButton");
  QObject* menu = find("filterMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  EXPECT_FALSE(find("clearFiltersItem")->property("enabled").toBool());
  EXPECT_EQ(find("filterSubmenu_tag"), nullptr) << "no tags, no Tag menu";
  QObject* priority = find("filterSubmenu_priorityMax");
  ASSERT_NE(priority, nullptr);
  EXPECT_EQ(menuItemText(menu, 0), "Kind");
  EXPECT_EQ(menuItemText(menu, 1), "Priority");
  EXPECT_EQ(menuItemText(menu, 2), "Created by");
  EXPECT_EQ(menuItemText(menu, 3), "Blocked only");
  EXPECT_EQ(menuItemText(priority, 2), "P0\u2013P1");
  shootBoth("board-filter");

  clickItem(qobject_cast<QQuickItem*>(find("blockedOnlyItem")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.boardLists().filter().blockedOnly; }));
  // Compares the whole filter, so choosing this entry must not have touched kind, priority, author
  // or tag.
  EXPECT_EQ(model.boardLists().filter(), (BoardFilter{.blockedOnly = true}));
  EXPECT_EQ(accessibleName(button), "Filters, active");
  ASSERT_TRUE(QTest::qWaitFor([&] { return countBelow(visual("lane_todo"), "laneCard") == 1; }));
  EXPECT_NE(card(blocked), nullptr);
  EXPECT_EQ(item("statOpen")->property("text").toString(), open) << "the counts are the project's, not the filter's";
  EXPECT_TRUE(find("clearFiltersItem")->property("enabled").toBool());

  // Tags on the board bring the Tag menu, led by "Any", when the menu opens
  // again.
  TaskInput tagged("Tagged");
  tagged.tags = {"ui"};
  writer->addTasks(p, {tagged}, "human");
  refreshed();
  // Choosing an entry closes the menu. The wait makes sure that the next check looks at a closed
  // menu and that the next click opens it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  EXPECT_EQ(find("filterSubmenu_tag"), nullptr) << "a closed menu makes no entries";
  click("filterButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("filterSubmenu_tag") != nullptr; }));
  EXPECT_EQ(menuItemText(menu, 4), "Tag");
  // Entry 0 is "Any", so the board's single tag stands at 1.
  EXPECT_EQ(menuItemText(find("filterSubmenu_tag"), 1), "ui");
  model.clearFilter();
  EXPECT_EQ(accessibleName(button), "Filters");
}

// Agents' tags in their thousands, and one of megabytes: the Tag menu makes
// a bounded number of entries, each label cut, and counts the rest; a cut
// entry still filters by its whole tag.
TEST_F(BoardScreenTest, ThousandsOfTagsAndAHugeTagMakeABoundedTagMenu) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  TaskInput many("Two thousand tags");
  // Padded to 15 digits so that the order of the letters is the order of the numbers: 7 becomes
  // tag-000000000000007 and comes before 10.
  for (int i = 0; i < 2000; ++i) many.tags.push_back("tag-" + std::string(15 - std::to_string(i).size(), '0') + std::to_string(i));
  const std::string manyId = writer->addTasks(p, {many}, "human").front().id;
  TaskInput huge("One huge tag");
  // Two megabytes of one letter behind a short name. Its leading "a" sorts it before the other
  // tags, so it is sure to be among the entries shown.
  const std::string hugeTag = "a-huge-tag-" + std::string(2 * 1024 * 1024, 'x');
  huge.tags = {hugeTag};
  const std::string hugeId = writer->addTasks(p, {huge}, "human").front().id;
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(manyId) != nullptr && card(hugeId) != nullptr; }));

  click("filterButton");
  QObject* menu = find("filterMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  QObject* tags = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (tags = find("filterSubmenu_tag")) != nullptr; }));
  QMetaObject::invokeMethod(tags, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return tags->property("opened").toBool(); }));
  // "Any", the first 40 names in order (the huge one sorts first), "+1961".
  ASSERT_EQ(tags->property("count").toInt(), 42);
  EXPECT_EQ(menuItemText(tags, 0), "Any");
  // The label is cut after 400 characters and ends in an ellipsis. The name is plain ASCII, so
  // counting bytes here is counting characters.
  EXPECT_EQ(menuItemText(tags, 1), QString::fromStdString(hugeTag.substr(0, 400)) + QChar(0x2026));
  EXPECT_EQ(menuItemText(tags, 2), "tag-000000000000000");
  // Entry 40 is the last name shown. The huge tag takes entry 1 and number 0 takes entry 2, so
  // entry 40 holds number 38.
  EXPECT_EQ(menuItemText(tags, 40), "tag-000000000000038");
  // There are 2001 different tags and 40 are listed, which leaves 1961. This entry only informs,
  // so it must be disabled.
  EXPECT_EQ(menuItemText(tags, 41), "+1961");
  QQuickItem* rest = nullptr;
  QMetaObject::invokeMethod(tags, "itemAt", Q_RETURN_ARG(QQuickItem*, rest), Q_ARG(int, 41));
  ASSERT_NE(rest, nullptr);
  EXPECT_FALSE(rest->property("enabled").toBool());
  shootBoth("board-filter-many-tags");

  QQuickItem* cut = nullptr;
  QMetaObject::invokeMethod(tags, "itemAt", Q_RETURN_ARG(QQuickItem*, cut), Q_ARG(int, 1));
  ASSERT_NE(cut, nullptr);
  clickItem(cut);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.boardLists().filter().tag.has_value(); }));
  // The card holds the tag cut far past what is drawn, and filters by that.
  EXPECT_EQ(*model.boardLists().filter().tag, DrawnText::heldTag(hugeTag));
  // The filter must hold more than the label's text, or tags with the same beginning could be
  // taken for one another.
  EXPECT_GT(model.boardLists().filter().tag->size(), DrawnText::heldTagGraphemes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(manyId) == nullptr && card(hugeId) != nullptr; }));
  model.clearFilter();
}

TEST_F(BoardScreenTest, BacklogPopoverOpensAndSchedulesParkedTasks) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  const std::string parked = task(p, "Think about caching", TaskStatus::backlog);
  const std::string other = task(p, "Someday: dark mode", TaskStatus::backlog);
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("backlogButton"); }));
  EXPECT_EQ(item("backlogCount")->property("text").toString(), "2");
  EXPECT_FALSE(shows("firstRunGuide")) << "parked tasks count as tasks";

  click("backlogButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.backlogOpen() && visual("backlogPopover") != nullptr; }));
  ASSERT_TRUE(waitForStillScene(window()));
  QQuickItem* popover = visual("backlogPopover");
  EXPECT_TRUE(texts(popover).contains("Parked tasks"));
  EXPECT_TRUE(texts(popover).contains("Agents don\u2019t pick these up until you move them to Todo."));
  EXPECT_EQ(countBelow(popover, "backlogCard"), 2);
  shootBoth("backlog-popover");

  // Dragged onto the Todo lane it becomes a todo task.
  QQuickItem* first = nullptr;
  // Picked by its task id, so the test does not depend on the order of the two cards.
  for (QQuickItem* c : allBelow(popover, "backlogCard")) {
    if (c->property("taskId").toString().toStdString() == parked) first = c;
  }
  ASSERT_NE(first, nullptr);
  QQuickItem* todo = visual("lane_todo");
  drag(centre(first), todo->mapToScene(QPointF(todo->width() / 2, 200)).toPoint());
  ASSERT_TRUE(storedAt(parked, TaskStatus::todo, 1.0));
  // Looked up again, since the popover must have survived the drag and still show the other parked
  // task.
  ASSERT_TRUE(QTest::qWaitFor([&] { return countBelow(visual("backlogPopover"), "backlogCard") == 1; }));

  // A tap opens the parked task; the board's toolbar and the popover go.
  QQuickItem* remaining = visual("backlogCard");
  ASSERT_NE(remaining, nullptr);
  clickItem(remaining);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.navigation().openTaskID() == other; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("backlogPopover") == nullptr; }));

  // The popover's own close clears the flag.
  click("backButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("backlogButton"); }));
  // If the flag stayed set, the popover would come up again with the board's toolbar on the way
  // back.
  EXPECT_FALSE(model.backlogOpen());
}

TEST_F(BoardScreenTest, ALongBacklogScrollsBesideItsCards) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  for (int i = 1; i <= 7; ++i) task(p, "Parked idea " + std::to_string(i), TaskStatus::backlog);
  AppModel& model = startOnBoard();
  click("backlogButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.backlogOpen() && visual("backlogPopover") != nullptr; }));
  ASSERT_TRUE(waitForStillScene(window()));
  QQuickItem* popover = visual("backlogPopover");
  QQuickItem* scroll = visual("backlogScroll");
  QQuickItem* card = visual("backlogCard");
  ASSERT_TRUE(popover && scroll && card);
  EXPECT_DOUBLE_EQ(popover->width(), 360.0);
  EXPECT_DOUBLE_EQ(scroll->height(), 440.0);
  // The cards leave 16 on each side of the popover's 360, which makes 328; the scroll bar has to
  // find room in that margin.
  EXPECT_DOUBLE_EQ(card->width(), 360.0 - 32);
  QQuickItem* bar = nullptr;
  for (QQuickItem* child : scroll->childItems()) {
    // Chosen by its class and its shape, since it has to be the upright bar: visible and taller
    // than it is wide.
    if (child->inherits("QQuickScrollBar") && child->isVisible() && child->height() > child->width()) bar = child;
  }
  ASSERT_NE(bar, nullptr);
  // In the right margin: clear of the cards, inside the popover.
  const qreal barLeft = bar->mapToItem(popover, QPointF(0, 0)).x();
  // Both edges are mapped into the popover, so they share one origin and can be compared directly.
  EXPECT_GE(barLeft, card->mapToItem(popover, QPointF(card->width(), 0)).x());
  EXPECT_LE(barLeft + bar->width(), popover->width());
  shootBoth("backlog-long");
}

TEST_F(BoardScreenTest, TheBoardTakesTheKeysBackWhenTheBacklogCloses) {
  openDatabase();
  const std::string p = project("Norvel", "NV");
  const std::string first = task(p, "Write the parser");
  const std::string second = task(p, "Ship the release notes");
  task(p, "Think about caching", TaskStatus::backlog);
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(first) && card(second); }));
  // With nothing selected yet, the first press of Down selects the first card. The rounds below
  // start from there.
  QTest::keyClick(window(), Qt::Key_Down);
  ASSERT_EQ(model.navigation().selectedCardID(), first);

  // However the popover came and went, the arrows walk the board again.
  auto clickOpen = [&] { click("backlogButton"); };
  // One way to open and close the popover. The functions refer to locals of this test and are
  // called while those still exist.
  const struct {
    const char* way;
    std::function<void()> open, close;
  } ways[] = {
      {"clicked open and shut", clickOpen, [&] { click("backlogButton"); }},
      {"closed by a press outside it", clickOpen, [&] { click("statOpen"); }},
      {"the backlog command twice", [&] { model.setBacklogOpen(true); }, [&] { model.setBacklogOpen(false); }},
      {"from the keyboard on its button",
       [&] {
         // The button needs the focus first, so that Space presses it and does not go to the
         // board.
         item("backlogButton")->forceActiveFocus(Qt::TabFocusReason);
         QTest::keyClick(window(), Qt::Key_Space);
       },
       [&] { QTest::keyClick(window(), Qt::Key_Escape); }},
  };
  // The rounds alternate, Down to the second card and Up back to the first. Each round must
  // therefore change the selection, and a key that does not reach the board fails at once. After
  // four rounds the first card is selected again, which is why Return opens NV-1.
  bool down = true;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    way.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visual("backlogPopover") != nullptr; }));
    ASSERT_TRUE(waitForStillScene(window()));
    // A press inside the popover before it closes, so the keys may have gone there; the arrow
    // below must reach the board all the same.
    clickItem(visual("backlogTitle"));
    way.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visual("backlogPopover") == nullptr && !model.backlogOpen(); }));
    QTest::keyClick(window(), down ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(model.navigation().selectedCardID(), down ? second : first);
    down = !down;
  }

  // Return opens the selected card.
  QTest::keyClick(window(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.navigation().openDetail().has_value(); }));
  EXPECT_EQ(model.navigation().openDetail()->key, "NV-1");
}

TEST_F(BoardScreenTest, TheGuideCopiesTheSetupPromptAndNamesConnectedAgents) {
  openDatabase();
  project("Norvel", "NV");
  // Cursor set up under the home as connecting it leaves it: its global MCP
  // config names the helper's link in the support folder.
  const std::filesystem::path helper = folder / "support" / "bin" / "tarnwick-mcp";
  std::filesystem::create_directories(helper.parent_path());
  std::filesystem::create_symlink(binPath("tarnwick-mcp"), helper);
  // The config is written before the shell starts. Its command is the path of the link, not of the
  // program the link points to.
  writeFile(application.homeDirectory() / ".cursor" / "mcp.json",
            R"({"mcpServers": {"tarnwick": {"command": ")" + helper.string() + R"(", "args": []}}})");
  startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("firstRunGuide"); }));
  EXPECT_EQ(item("guideHeading")->property("text").toString(), "No tasks yet");
  QQuickItem* copy = item("copySetupPromptButton");
  click("copySetupPromptButton");
  EXPECT_EQ(pasteboard.plainText().toStdString(), PromptBuilder::setupPrompt());
  ASSERT_TRUE(QTest::qWaitFor([&] { return below(copy, "title")->property("text").toString() == "Copied"; }));
  // The test moves the clock itself. At 1900 ms the label still says "Copied", and 150 ms later,
  // at 2050, it has gone back, so it holds for about two seconds without the test having to wait
  // that long.
  clock.advance(std::chrono::milliseconds(1900));
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_EQ(below(copy, "title")->property("text").toString(), "Copied");
  clock.advance(std::chrono::milliseconds(150));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return below(copy, "title")->property("text").toString() == "Copy setup prompt"; }));

  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("connectedLine"); }));
  // The agent's name stands between two invisible Unicode isolate marks, which keep its writing
  // direction from affecting the sentence. They are part of the text and have to be in the
  // comparison.
  EXPECT_EQ(item("connectedLine")->property("text").toString(), QString::fromUtf8("\u2068Cursor\u2069 is connected."));
  EXPECT_EQ(item("copyLine")->property("text").toString(),
            QString::fromUtf8("Paste it into a \u2068Cursor\u2069 session in this repo."));
  EXPECT_EQ(item("guideStep1")->property("accessibleName").toString(), "Step 1, done: Connect an agent");
}

// The guide comes back over a board that was showing cards when its last
// task is archived; it must be laid out as on a fresh start: each button
// 10 below the text above it (the step's 2 between items and its own 8).
TEST_F(BoardScreenTest, TheGuideComingBackAfterTheLastTaskIsArchivedKeepsItsButtonsUnderTheirTexts) {
  openDatabase();
  const std::string norvel = project("Norvel", "NV");
  const std::string only = task(norvel, "The only task");
  startOnBoard();
  window()->resize(1360, 860);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card(only) != nullptr; }));
  EXPECT_FALSE(shows("firstRunGuide"));

  TaskUpdate archive;
  archive.archive = true;
  // No refresh is asked for here: the board has to notice the write by itself within the wait that
  // follows.
  writer->updateTask(only, archive, "human");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("firstRunGuide") && shows("copySetupPromptButton"); }));
  ASSERT_TRUE(waitForStillScene(window()));
  // From the lower edge of the text to the upper edge of the button, in scene coordinates. A
  // missing item gives -1000, which fails the comparison and avoids a null pointer.
  const auto gap = [&](const char* above, const char* button) {
    QQuickItem* text = item(above);
    QQuickItem* target = item(button);
    if (!text || !target) return -1000.0;
    return target->mapToScene(QPointF(0, 0)).y() - text->mapToScene(QPointF(0, text->height())).y();
  };
  shootBoth("guide-after-archive");
  EXPECT_NEAR(gap("copyLine", "copySetupPromptButton"), 10, 1);
  EXPECT_NEAR(gap("connectInvitation", "guideConnectButton"), 10, 1);
  // The texts are as tall as their lines, not as a narrower layout's.
  QQuickItem* copyLine = item("copyLine");
  EXPECT_NEAR(copyLine->height(), copyLine->property("contentHeight").toDouble(), 1);

  // And again after the window changes width.
  window()->resize(1100, 700);
  // The narrower window can wrap the texts differently; the distance has to follow their new
  // height.
  ASSERT_TRUE(waitForStillScene(window()));
  EXPECT_NEAR(gap("copyLine", "copySetupPromptButton"), 10, 1);
  EXPECT_NEAR(gap("connectInvitation", "guideConnectButton"), 10, 1);
}

TEST_F(BoardScreenTest, SidebarRenamesRemovesAndKnowsRowsWithoutAFolder) {
  openDatabase();
  const std::string norvel = project("Norvel", "NV");
  const std::string clip = project("Clipmere", "CM");
  AppModel& model = startOnBoard();
  QQuickItem* row = nullptr;
  // Looks the row up anew on each call, by the name it shows now. After a rename or a removal an
  // item found earlier may no longer be the right one.
  auto rowNamed = [&](const QString& name) -> QQuickItem* {
    for (QQuickItem* r : allBelow(window()->contentItem(), "projectRow")) {
      if (r->property("name").toString() == name && r->isVisible()) return r;
    }
    return nullptr;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return (row = rowNamed("Norvel")) != nullptr; }));

  // A right click opens the project menu; without a folder nothing reveals or copies.
  clickItem(row, Qt::RightButton);
  // Searched below the row, not in the whole window, because the other project's row can have a
  // menu of the same name.
  QObject* menu = row->findChild<QObject*>("projectMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  EXPECT_FALSE(row->findChild<QObject*>("revealItem")->property("enabled").toBool());
  EXPECT_FALSE(row->findChild<QObject*>("copyPathItem")->property("enabled").toBool());
  shootBoth("sidebar-menu");

  // Rename "  X  " stores "X".
  clickItem(qobject_cast<QQuickItem*>(row->findChild<QObject*>("renameItem")));
  QObject* renameDialog = find("renameDialog");
  ASSERT_TRUE(QTest::qWaitFor([&] { return renameDialog->property("opened").toBool(); }));
  QObject* field = find("renameField");
  EXPECT_EQ(field->property("text").toString(), "Norvel");
  // Set directly with spaces around the name: the dialog must trim them before it stores the name.
  field->setProperty("text", "  X  ");
  clickItem(qobject_cast<QQuickItem*>(find("renameConfirm")));
  // The new name is awaited in the database first and in the sidebar after that, so a failure
  // shows which of the two did not happen.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    auto stored = database->read([&](SQLite::Database& db) { return Queries::project(db, norvel); });
    return stored && stored->name == "X";
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return (row = rowNamed("X")) != nullptr; }));

  // Remove asks first, trashes the project and says its files stay.
  ASSERT_TRUE(waitForStillScene(window()));
  clickItem(row, Qt::RightButton);
  // Fetched again together with the row, as the renamed row may be another item with its own menu.
  menu = row->findChild<QObject*>("projectMenu");
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  clickItem(qobject_cast<QQuickItem*>(row->findChild<QObject*>("removeItem")));
  QObject* removeDialog = find("removeDialog");
  ASSERT_TRUE(QTest::qWaitFor([&] { return removeDialog->property("opened").toBool(); }));
  EXPECT_EQ(removeDialog->property("title").toString(), "Remove X from Tarnwick?");
  ASSERT_TRUE(waitForStillScene(window()));
  shootBoth("sidebar-remove");
  clickItem(qobject_cast<QQuickItem*>(find("removeConfirm")));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return model.notices().notice() ==
           std::optional<std::string>("Removed X from Tarnwick. Its files are still on disk.");
  })) << model.notices().notice().value_or("(none)")
      << " " << removeDialog->property("opened").toBool() << " "
      << database->read([&](SQLite::Database& db) { return Queries::project(db, norvel); })->deletedAt.value_or("-");
  auto trashed = database->read([&](SQLite::Database& db) { return Queries::project(db, norvel); });
  // Either answer is accepted: the project is no longer returned, or it is returned with the time
  // of its deletion.
  EXPECT_TRUE(!trashed || trashed->deletedAt.has_value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return rowNamed("X") == nullptr && rowNamed("Clipmere") != nullptr; }));
  // Removing the project that was open must leave the board on the one that remains, not on an
  // empty or deleted project.
  EXPECT_EQ(model.boardRefresh().loaded()->project.id, clip);
}

}  // namespace
}  // namespace tarnwick::test
