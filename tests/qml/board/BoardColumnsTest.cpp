/*
 * Drives the board's lanes with pointer and key events and checks what comes out. Drops and menu
 * entries are read as signals through spies, while the selection is read back from the model. The
 * fixtures write tasks through the scene's writer, load the model and only then create the lanes
 * on it; a later write is followed by a refresh before its effect is checked. Cards are looked up
 * by task id and exist only while their lane has made them, so the tests check a look-up for null
 * before using it.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include "support/app/QuickSettle.h"
#include "BoardScene.h"
#include "TaskMenuActions.h"
#include "loading/LoadedBoard.h"
#include "data/Enums.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"

namespace tarnwick::test {
namespace {

// The lanes with the test's own wiring of the selection keys.
const char* kBoard = R"(
BoardColumns {
    width: 1000
    height: 640
    onSelectMove: direction => {
        if (direction === "down") model.moveSelectionDown();
        else if (direction === "up") model.moveSelectionUp();
        else if (direction === "left") model.moveSelectionLeft();
        else model.moveSelectionRight();
    }
})";

class BoardColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    p = scene.project("Norvel", "NV");
    first = scene.task(p, "Write the parser");
    second = scene.task(p, "Ship the release notes");
    working = scene.task(p, "Wire the login form", TaskStatus::inProgress);
    // Gives `first` one touched file, which the peek test expects to read as "1 file".
    TaskUpdate touched;
    touched.filesTouched = std::vector<std::string>{"src/parser.cpp"};
    scene.writer->updateTask(first, touched, "human");
    scene.load();
    // What the board lies on in the window.
    ASSERT_TRUE(scene.components.create("Rectangle { width: 1000; height: 640; color: Tones.bgBoard }"));
    board = scene.components.create(kBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}});
    ASSERT_TRUE(board);
  }

  // Reads the order from the loaded board, not from what was written, so a board must be loaded.
  // An id in no column gives -999, which makes a failed look-up show as a wrong number in the
  // comparison.
  double sortOrderOf(const std::string& id) {
    for (const ColumnVM& column : scene.model->boardRefresh().loaded()->board.columns) {
      for (const TaskCardVM& card : column.cards) {
        if (card.id == id) return card.sortOrder;
      }
    }
    return -999;
  }

  BoardScene scene;
  std::string p, first, second, working;
  QQuickItem* board = nullptr;
};

TEST_F(BoardColumnsTest, DropsGiveTheStatusAndSortOrderOfWhereTheCardLands) {
  // The string form of the signal is needed because moveRequested belongs to a QML type, which has
  // no C++ member to point to. kBoard connects no handler to it, so the test only reads the
  // requests.
  QSignalSpy moves(board, SIGNAL(moveRequested(QString, QString, double)));
  QQuickItem* dragged = laneCard(board, QString::fromStdString(working));
  QQuickItem* target = laneCard(board, QString::fromStdString(first));
  ASSERT_TRUE(dragged && target);
  scene.save("board-drag-before.png");

  scene.drag(scene.centre(dragged), scene.centre(target));
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves[0][0].toString().toStdString(), working);
  EXPECT_EQ(moves[0][1].toString(), "todo");
  // The target is the top card of its lane, with no neighbour above to take a middle from, so the
  // drop asks for one less than its order: 1 would give 0.
  EXPECT_DOUBLE_EQ(moves[0][2].toDouble(), sortOrderOf(first) - 1);

  // Onto the empty In review lane, below its header.
  QQuickItem* review = findItem(board, "lane_in_review");
  ASSERT_TRUE(review);
  const QPoint inReview = review->mapToScene(QPointF(review->width() / 2, 200)).toPoint();
  scene.drag(scene.centre(dragged), inReview);
  ASSERT_EQ(moves.count(), 2);
  EXPECT_EQ(moves[1][1].toString(), "in_review");
  // An empty lane has no card to measure from, and the expected order is a fixed 1.
  EXPECT_DOUBLE_EQ(moves[1][2].toDouble(), 1.0);

  // Onto itself: the drop ends on the card and nothing moves.
  scene.drag(scene.centre(dragged), scene.centre(dragged) + QPoint(30, 10));
  // The extra move is read for the message only when there is one; indexing the spy without it
  // would run past its end.
  EXPECT_EQ(moves.count(), 2) << (moves.count() > 2 ? moves[2][1].toString().toStdString() + " " + std::to_string(moves[2][2].toDouble()) : "");

  // Onto the second Todo card: between its neighbour and itself.
  QQuickItem* below = laneCard(board, QString::fromStdString(second));
  ASSERT_TRUE(below);
  scene.drag(scene.centre(dragged), scene.centre(below));
  ASSERT_EQ(moves.count(), 3);
  // Halfway between the two cards: orders 1 and 2 would give 1.5, so neither card needs a new
  // order.
  EXPECT_DOUBLE_EQ(moves[2][2].toDouble(), (sortOrderOf(first) + sortOrderOf(second)) / 2);
}

// Something else dragged onto a lane carrying a task id: only ids of cards on
// the loaded board are moved.
TEST_F(BoardColumnsTest, DropsOfIdsOffTheBoardAreRefused) {
  // A task that exists in the database but belongs to another project, unlike "no-such-task"
  // below, which exists nowhere.
  const std::string elsewhere = scene.task(scene.project("Clipmere", "CM"), "Not on this board");
  QQuickItem* source = scene.components.create(R"(
Item {
    id: source
    property string taskId
    width: 40
    height: 40
    // What it stands for lies elsewhere, as a card does for the board's proxy.
    Item {
        id: carried
        x: -500
        width: 10
        height: 10
        property string taskId: source.taskId
    }
    Drag.source: carried
    Drag.dragType: Drag.Internal
    Drag.keys: ["text/plain"]
    Drag.hotSpot.x: 20
    Drag.hotSpot.y: 20
    function dropAt(x, y) {
        source.x = x - 20;
        source.y = y - 20;
        Drag.active = true;
        source.x += 1;
        Drag.drop();
        Drag.active = false;
    }
})");
  ASSERT_TRUE(source);
  QQuickItem* review = findItem(board, "lane_in_review");
  ASSERT_TRUE(review);
  // dropAt sets the item's x and y, which are relative to its parent, so the point is mapped there
  // and not to the scene. The hot spot of 20, 20 is the middle of the 40 by 40 item and lands on
  // this point.
  const QPointF into = review->mapToItem(source->parentItem(), QPointF(review->width() / 2, 200));
  QSignalSpy moves(board, SIGNAL(moveRequested(QString, QString, double)));
  // The last row is the control: the same drop with an id on the board does ask for a move, so the
  // zeros above it are refusals and not drags that missed the lane.
  const struct {
    std::string id;
    int moves;
  } cases[] = {{elsewhere, 0}, {"no-such-task", 0}, {working, 1}};
  for (const auto& c : cases) {
    moves.clear();
    source->setProperty("taskId", QString::fromStdString(c.id));
    // The parameters of an untyped QML function are QVariants, so the arguments must be passed as
    // such for the call to match.
    QMetaObject::invokeMethod(source, "dropAt", Q_ARG(QVariant, into.x()), Q_ARG(QVariant, into.y()));
    EXPECT_EQ(moves.count(), c.moves) << c.id;
  }
}

// A card rings at every ring after it was shown (its pulse is made at the
// first one), never as it appears.
TEST_F(BoardColumnsTest, ACardPulsesAtEachRingAfterItAppeared) {
  QQuickItem* card = laneCard(board, QString::fromStdString(first));
  ASSERT_TRUE(card);
  // Settled first, so a pulse made while the card appears would be there to be found.
  scene.components.scene.settle();
  EXPECT_EQ(findItem(card, "ring"), nullptr) << "no pulse before a ring";
  for (int value : {1, 2}) {
    scene.model->boardLists().showRing(QString::fromStdString(first), value);
    QQuickItem* ring = findItem(card, "ring");
    ASSERT_TRUE(ring);
    // Waits for the pulse to show and then to be hidden again. Without the second wait, the round
    // for 2 could pass on what was left of the pulse for 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ring->isVisible() && ring->opacity() > 0; }, 2000)) << value;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ring->isVisible(); }, 5000)) << value;
  }
}

TEST_F(BoardColumnsTest, KeysWalkTheSelectionAndTogglePeek) {
  QSignalSpy activate(board, SIGNAL(activateSelected()));
  QQuickWindow* window = &scene.components.scene.window;
  QTest::keyClick(window, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !scene.model->property("selectedCardID").toString().isEmpty(); }));
  const QString selected = scene.model->property("selectedCardID").toString();
  EXPECT_EQ(selected.toStdString(), first);

  QTest::keyClick(window, Qt::Key_Space);
  scene.components.scene.settle();
  EXPECT_EQ(board->property("peekId").toString(), selected);
  // The peek's items are searched from the window's content item, so the test does not depend on
  // where in the window the peek is placed.
  QQuickItem* files = findItem(window->contentItem(), "peekFiles");
  QQuickItem* key = findItem(window->contentItem(), "peekKey");
  QQuickItem* status = findItem(window->contentItem(), "peekStatus");
  ASSERT_TRUE(files && key && status);
  EXPECT_EQ(key->property("text").toString(), "NV-1");
  EXPECT_EQ(status->property("text").toString(), "Todo");
  EXPECT_EQ(files->property("text").toString(), "1 file");
  EXPECT_EQ(findItem(window->contentItem(), "peekTitle")->property("text").toString(), "Write the parser");
  scene.save("board-peek.png");

  QTest::keyClick(window, Qt::Key_Space);
  EXPECT_EQ(board->property("peekId").toString(), "");
  // Opened once more so that Right has a peek to close: moving the selection must both clear
  // peekId and reach the only card of the next lane.
  QTest::keyClick(window, Qt::Key_Space);
  EXPECT_EQ(board->property("peekId").toString(), selected);
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_EQ(board->property("peekId").toString(), "");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return scene.model->property("selectedCardID").toString().toStdString() == working; }));

  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(activate.count(), 1);
}

// The context menu of lane card `id` (null until first opened).
QObject* cardMenu(QQuickItem* board, const std::string& id) {
  QQuickItem* card = laneCard(board, QString::fromStdString(id));
  QQuickItem* area = card ? findItem(card, "cardMenuArea") : nullptr;
  // A card that is not made, or has no menu area, also gives null, so callers need to check only
  // this result.
  return area ? area->property("menu").value<QObject*>() : nullptr;
}

QQuickItem* menuEntry(QObject* menu, int index) {
  QQuickItem* item = nullptr;
  // itemAt is called by name, since only a QObject is known here. The result stays null if the
  // call cannot be made.
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
  return item;
}

// A card's open menu closes when an agent's write moves the card, in its lane
// or to another one, and a click where its entries were reaches no entry.
TEST_F(BoardColumnsTest, AnOpenMenuClosesWhenItsCardMoves) {
  TaskMenuActions actions;
  board->setProperty("menuActions", QVariant::fromValue(&actions));
  QSignalSpy deleted(&actions, &TaskMenuActions::deleteTask);
  QSignalSpy archived(&actions, &TaskMenuActions::archive);
  QQuickWindow* window = &scene.components.scene.window;

  // Opens the menu with a right click on the middle of the card. A menu that exists but is not
  // visible gives null as well, so one ASSERT at the caller covers a missing card, a missing menu
  // and a menu that did not open.
  auto openMenuOf = [&](const std::string& id) -> QObject* {
    QQuickItem* card = laneCard(board, QString::fromStdString(id));
    if (!card) return nullptr;
    QTest::mouseClick(window, Qt::RightButton, {}, scene.centre(card));
    scene.components.scene.settle();
    QObject* menu = cardMenu(board, id);
    return menu && menu->property("visible").toBool() ? menu : nullptr;
  };

  // A task put above it moves the card down its lane.
  QObject* menu = openMenuOf(second);
  ASSERT_TRUE(menu);
  // The place of the Delete entry is taken while the menu is open; after the refresh the menu
  // should be closed, and only the point is still needed.
  const QPoint deleteAt = scene.centre(menuEntry(menu, 8));
  scene.writer->addTasks(p, {TaskInput("Urgent fix", "", 0)}, "human");
  scene.refresh();
  EXPECT_FALSE(menu->property("visible").toBool());
  QTest::mouseClick(window, Qt::LeftButton, {}, deleteAt);
  scene.components.scene.settle();
  EXPECT_EQ(deleted.count(), 0);

  // A move to another lane: the card that leaves takes its menu with it.
  QPointer<QObject> leaving = openMenuOf(second);
  ASSERT_TRUE(leaving);
  const QPoint archiveAt = scene.centre(menuEntry(leaving, 7));
  TaskUpdate review;
  review.status = TaskStatus::inReview;
  scene.writer->updateTask(second, review, "human");
  scene.refresh();
  EXPECT_TRUE(!leaving || !leaving->property("visible").toBool());
  QTest::mouseClick(window, Qt::LeftButton, {}, archiveAt);
  scene.components.scene.settle();
  EXPECT_EQ(archived.count(), 0);

  // A write that leaves the card where it is keeps its menu open, acting on
  // its own card.
  menu = openMenuOf(first);
  ASSERT_TRUE(menu);
  // The write goes to a card in another lane, so the refresh runs as before but the card with the
  // open menu keeps its place.
  TaskUpdate note;
  note.filesTouched = std::vector<std::string>{"src/lexer.cpp"};
  scene.writer->updateTask(working, note, "human");
  scene.refresh();
  ASSERT_TRUE(menu->property("visible").toBool());
  // Also the control for the first part: entry 8 really is the one that deletes, so the zero count
  // there means the click reached nothing.
  QTest::mouseClick(window, Qt::LeftButton, {}, scene.centre(menuEntry(menu, 8)));
  scene.components.scene.settle();
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(deleted[0][0].toString().toStdString(), first);
}

// The Menu key and Shift+F10 open the selected card's menu, whose entries
// the arrows and Return work: priority changes by keys alone.
TEST_F(BoardColumnsTest, MenuKeyAndShiftF10OpenTheSelectedCardsMenu) {
  TaskMenuActions actions;
  board->setProperty("menuActions", QVariant::fromValue(&actions));
  QSignalSpy priority(&actions, &TaskMenuActions::setPriority);
  QSignalSpy opened(&actions, &TaskMenuActions::open);
  QQuickWindow* window = &scene.components.scene.window;
  // Looks the menu up anew each time, since it does not exist before it is first opened.
  auto menuShown = [&] {
    QObject* menu = cardMenu(board, first);
    return menu && menu->property("visible").toBool();
  };

  // Nothing selected: nothing opens.
  QTest::keyClick(window, Qt::Key_Menu);
  scene.components.scene.settle();
  EXPECT_FALSE(menuShown());

  QTest::keyClick(window, Qt::Key_Down);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return scene.model->property("selectedCardID").toString().toStdString() == first; }));
  QTest::keyClick(window, Qt::Key_Menu);
  scene.components.scene.settle();
  ASSERT_TRUE(menuShown());
  scene.save("board-card-menu-by-key.png");
  // Open, Move to, Priority: two down, into the submenu, down to P1.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
    QTest::keyClick(window, key);
    // Settled after each key, so the submenu is open before the Down meant for it arrives; sent in
    // one go, that key could still go to the outer menu.
    scene.components.scene.settle();
  }
  QTest::keyClick(window, Qt::Key_Return);
  scene.components.scene.settle();
  ASSERT_EQ(priority.count(), 1);
  EXPECT_EQ(priority[0][0].toString().toStdString(), first);
  // The submenu opens on its first entry, so one Down reaches the second, whose value is 1.
  EXPECT_EQ(priority[0][1].toInt(), 1);
  // Choosing an entry of the submenu must close the outer menu too.
  EXPECT_FALSE(menuShown());

  // Plain F10 is not the menu; Shift+F10 is. Return on the first entry opens.
  QTest::keyClick(window, Qt::Key_F10);
  scene.components.scene.settle();
  EXPECT_FALSE(menuShown());
  QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
  scene.components.scene.settle();
  ASSERT_TRUE(menuShown());
  QTest::keyClick(window, Qt::Key_Return);
  scene.components.scene.settle();
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened[0][0].toString().toStdString(), first);

  // Escape closes it and the board has the keys again.
  QTest::keyClick(window, Qt::Key_Menu);
  scene.components.scene.settle();
  ASSERT_TRUE(menuShown());
  QTest::keyClick(window, Qt::Key_Escape);
  scene.components.scene.settle();
  EXPECT_FALSE(menuShown());
  // `first` is still selected, as the arrows pressed in the menu went to the menu alone; one Down
  // on the board therefore reaches `second`.
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return scene.model->property("selectedCardID").toString().toStdString() == second; }));
}

TEST_F(BoardColumnsTest, RendersLightAndDark) {
  QQuickItem* card = laneCard(board, QString::fromStdString(first));
  ASSERT_TRUE(card);
  EXPECT_TRUE(findItem(board, "lane_todo"));
  // The four lanes share what is left of the board's width equally: 1000 - 36 - 42 = 922, so 230.5
  // each.
  EXPECT_DOUBLE_EQ(findItem(board, "lane_todo")->width(), (1000.0 - 36 - 42) / 4);
  scene.save("board-light.png");
  // Switched on the living board, so the second picture shows the same items following the
  // appearance.
  scene.components.setDark(true);
  scene.save("board-dark.png");
}

// A long lane makes only the cards in view, and the ones that come into view
// as the board scrolls.
TEST(BoardColumnsLongLane, MakesTheCardsInViewAsTheBoardScrolls) {
  BoardScene scene;
  const std::string p = scene.project("Norvel", "NV");
  std::vector<TaskInput> batch;
  for (int i = 1; i <= 40; ++i) batch.emplace_back("Task " + std::to_string(i));
  // Forty tasks fit in one call; the larger board further down has to split its tasks.
  const std::vector<Task> tasks = scene.writer->addTasks(p, batch, "human");
  scene.load();
  QQuickItem* board = scene.components.create(kBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}});
  ASSERT_TRUE(board);
  QQuickItem* todo = findItem(board, "lane_todo");
  ASSERT_TRUE(todo);
  // count is the number of entries in the lane's list, 40 whether or not their cards are made. The
  // cards found below are the made ones and must be fewer.
  EXPECT_EQ(findItem(todo, "laneCards")->property("count").toInt(), 40);
  const auto made = visibleItems(todo, "laneCard").size();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 40);
  const QString last = QString::fromStdString(tasks.back().id);
  // The last card is not made before the scroll, which is what gives finding it afterwards its
  // meaning.
  EXPECT_EQ(laneCard(board, last), nullptr);

  QObject* flick = findItem(board, "boardScroll")->property("contentItem").value<QObject*>();
  ASSERT_TRUE(flick);
  // The lowest scroll position: the content's height less the board's own. Content 3000 high on
  // this board of 640 would give 2360.
  flick->setProperty("contentY", flick->property("contentHeight").toReal() - board->height());
  scene.components.scene.settle();
  QQuickItem* card = laneCard(board, last);
  ASSERT_NE(card, nullptr);
  const qreal top = card->mapToItem(board, QPointF(0, 0)).y();
  // Both edges are checked, so the card must lie wholly inside the board and not merely have been
  // made.
  EXPECT_GT(top, 0);
  EXPECT_LT(top + card->height(), board->height());
  scene.save("board-long-lane-scrolled.png");
}

// Every Done card a 1,000-task board draws keeps its strike lines (one per
// laid-out line of its title) and its dimmed ink: after the first load, a
// switch to another project and back, a scroll away and back, a filter, and a
// task that becomes done while shown.
class BoardColumnsDoneCards : public ::testing::Test {
 protected:
  void SetUp() override {
    big = scene.project("Norvel", "NV");
    std::vector<TaskInput> batch;
    for (int i = 1; i <= 1000; ++i) {
      // Every third title is long, so that titles of more than one line occur and the strike lines
      // are tested on them as well. Every second task gets the tag that the filter step uses.
      TaskInput input("Task " + std::to_string(i) +
                      (i % 3 == 0 ? " with a title long enough to wrap onto a second line of the card" : ""));
      if (i % 2 == 0) input.tags = {"even"};
      batch.push_back(std::move(input));
    }
    // Fifty at a time, as the Writer takes them.
    for (std::size_t at = 0; at < batch.size(); at += 50) {
      const std::vector<TaskInput> some(batch.begin() + static_cast<std::ptrdiff_t>(at),
                                        batch.begin() + static_cast<std::ptrdiff_t>(std::min(at + 50, batch.size())));
      // Appended batch after batch: the test picks its done tasks by index in this list.
      for (Task& task : scene.writer->addTasks(big, some, "human")) tasks.push_back(std::move(task));
    }
    // Twelve tasks are done but the waits expect ten in the lane, so the test also relies on the
    // loaded board holding only part of them.
    for (int i = 0; i < 12; ++i) done(tasks[static_cast<size_t>(i)].id);
    small = scene.project("Osk", "OS");
    done(scene.task(small, "Small board done task"));
    scene.load();
    // There are two projects by now, so the one to show is chosen outright and not left to the
    // load.
    scene.model->switchProject(QString::fromStdString(big));
    waitForDoneCards(10);
    board = scene.components.create(
        kBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}, {"width", 1100}, {"height", 1600}});
    ASSERT_TRUE(board);
    // Reads the dimmed ink through QML, as the cards do, so the comparison holds no colour value
    // of its own.
    QQuickItem* ink = scene.components.create("Item { property color ink: Tones.inkSecondary }");
    ASSERT_TRUE(ink);
    dimInk = ink->property("ink").value<QColor>();
  }

  void done(const std::string& id) {
    TaskUpdate update;
    update.status = TaskStatus::done;
    scene.writer->updateTask(id, update, "human");
  }

  // Waits for the loaded data, not for drawn cards. Only the size of the Done column is compared,
  // so two projects switched between need different counts, here 10 and 1; with equal ones the old
  // board would satisfy the wait at once.
  void waitForDoneCards(int count) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const auto& loaded = scene.model->boardRefresh().loaded();
          // Nothing may be loaded at this moment; that counts as not yet, and the wait goes on.
          if (!loaded) return false;
          for (const ColumnVM& column : loaded->board.columns) {
            if (column.status == TaskStatus::done) return static_cast<int>(column.cards.size()) == count;
          }
          return false;
        },
        10000));
    scene.components.scene.settle();
  }

  // Checks each card drawn in the Done lane. A negative `expected` takes the number from the
  // lane's own list, for steps where the test does not know it beforehand; `when` names the step
  // in every failure.
  void expectDoneCardsStruck(int expected, const char* when) {
    scene.components.scene.settle();
    QQuickItem* lane = findItem(board, "lane_done");
    ASSERT_TRUE(lane) << when;
    // All of the lane's cards are in view.
    if (expected < 0) expected = findItem(lane, "laneCards")->property("count").toInt();
    EXPECT_GT(expected, 0) << when;
    // Cards that left (another project's, filtered out) fade out first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleItems(lane, "laneCard").size() == expected; })) << when;
    const QList<QQuickItem*> cards = visibleItems(lane, "laneCard");
    EXPECT_EQ(cards.size(), expected) << when;
    for (QQuickItem* card : cards) {
      const std::string id = card->property("taskId").toString().toStdString();
      QQuickItem* title = findItem(card, "cardTitle");
      ASSERT_TRUE(title) << when;
      const QList<QQuickItem*> lines = visibleItems(card, "strikeLine");
      // One strike line per laid-out line: a title that wraps onto two lines needs two, and a line
      // lost or left over fails here.
      EXPECT_EQ(lines.size(), title->property("lineCount").toInt()) << when << ": " << id;
      for (QQuickItem* line : lines) {
        EXPECT_GT(line->width(), 0) << when << ": " << id;
        // A strike line may not reach past the title; the half pixel leaves room for rounding.
        EXPECT_LE(line->x() + line->width(), title->width() + 0.5) << when << ": " << id;
      }
      EXPECT_EQ(title->property("color").value<QColor>(), dimInk) << when << ": " << id;
    }
  }

  // Tall enough, like the board made in it, for the ten Done cards to be in view together. In a
  // lower window the lane could make fewer, and the count of visible cards would not be reached.
  BoardScene scene{QSize(1100, 1600)};
  std::string big, small;
  std::vector<Task> tasks;
  QQuickItem* board = nullptr;
  QColor dimInk;
};

TEST_F(BoardColumnsDoneCards, KeepTheirStrikeAndInk) {
  expectDoneCardsStruck(10, "first load");

  scene.model->switchProject(QString::fromStdString(small));
  waitForDoneCards(1);
  expectDoneCardsStruck(1, "other project");
  scene.model->switchProject(QString::fromStdString(big));
  waitForDoneCards(10);
  expectDoneCardsStruck(10, "switched back");

  QObject* flick = findItem(board, "boardScroll")->property("contentItem").value<QObject*>();
  ASSERT_TRUE(flick);
  flick->setProperty("contentY", flick->property("contentHeight").toReal() - board->height());
  // Settled at the bottom before going back, so the lane can react to its cards being out of view;
  // two changes in a row could pass as no scroll at all.
  scene.components.scene.settle();
  flick->setProperty("contentY", 0);
  expectDoneCardsStruck(10, "scrolled away and back");

  scene.model->setFilterField("tag", "even");
  scene.components.scene.settle();
  // How many of the shown cards carry the tag depends on which ten of the twelve are loaded, so
  // the lane is asked for the number.
  expectDoneCardsStruck(-1, "filtered");
  scene.model->clearFilter();
  expectDoneCardsStruck(10, "filter cleared");

  // A card shown in Todo becomes done.
  done(tasks[20].id);
  scene.refresh();
  // It travels over to its lane first.
  ASSERT_TRUE(waitForStillScene(&scene.components.scene.window));
  expectDoneCardsStruck(10, "done while shown");
  // The count stays at ten although thirteen tasks are done now, so it cannot show that the new
  // one arrived; only finding its card in the lane does.
  EXPECT_TRUE(laneCard(findItem(board, "lane_done"), QString::fromStdString(tasks[20].id)));
  scene.save("board-done-cards.png");
}

}  // namespace
}  // namespace tarnwick::test
