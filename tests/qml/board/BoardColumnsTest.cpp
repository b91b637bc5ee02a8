#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include "BoardScene.h"
#include "loading/LoadedBoard.h"
#include "data/Enums.h"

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
    const std::string p = scene.project("Norvel", "NV");
    first = scene.task(p, "Write the parser");
    second = scene.task(p, "Ship the release notes");
    working = scene.task(p, "Wire the login form", TaskStatus::inProgress);
    TaskUpdate touched;
    touched.filesTouched = std::vector<std::string>{"src/parser.cpp"};
    scene.writer->updateTask(first, touched, "human");
    scene.load();
    // What the board lies on in the window.
    ASSERT_TRUE(scene.components.create("Rectangle { width: 1000; height: 640; color: Palette.bgBoard }"));
    board = scene.components.create(kBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}});
    ASSERT_TRUE(board);
  }

  double sortOrderOf(const std::string& id) {
    for (const ColumnVM& column : scene.model->loaded()->board.columns) {
      for (const TaskCardVM& card : column.cards) {
        if (card.id == id) return card.sortOrder;
      }
    }
    return -999;
  }

  BoardScene scene;
  std::string first, second, working;
  QQuickItem* board = nullptr;
};

TEST_F(BoardColumnsTest, DropsGiveTheStatusAndSortOrderOfWhereTheCardLands) {
  QSignalSpy moves(board, SIGNAL(moveRequested(QString, QString, double)));
  QQuickItem* dragged = laneCard(board, QString::fromStdString(working));
  QQuickItem* target = laneCard(board, QString::fromStdString(first));
  ASSERT_TRUE(dragged && target);
  scene.save("board-drag-before.png");

  scene.drag(scene.centre(dragged), scene.centre(target));
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves[0][0].toString().toStdString(), working);
  EXPECT_EQ(moves[0][1].toString(), "todo");
  EXPECT_DOUBLE_EQ(moves[0][2].toDouble(), sortOrderOf(first) - 1);

  // Onto the empty In review lane, below its header.
  QQuickItem* review = findItem(board, "lane_in_review");
  ASSERT_TRUE(review);
  const QPoint inReview = review->mapToScene(QPointF(review->width() / 2, 200)).toPoint();
  scene.drag(scene.centre(dragged), inReview);
  ASSERT_EQ(moves.count(), 2);
  EXPECT_EQ(moves[1][1].toString(), "in_review");
  EXPECT_DOUBLE_EQ(moves[1][2].toDouble(), 1.0);

  // Onto itself: the drop ends on the card and nothing moves.
  scene.drag(scene.centre(dragged), scene.centre(dragged) + QPoint(30, 10));
  EXPECT_EQ(moves.count(), 2) << (moves.count() > 2 ? moves[2][1].toString().toStdString() + " " + std::to_string(moves[2][2].toDouble()) : "");

  // Onto the second Todo card: between its neighbour and itself.
  QQuickItem* below = laneCard(board, QString::fromStdString(second));
  ASSERT_TRUE(below);
  scene.drag(scene.centre(dragged), scene.centre(below));
  ASSERT_EQ(moves.count(), 3);
  EXPECT_DOUBLE_EQ(moves[2][2].toDouble(), (sortOrderOf(first) + sortOrderOf(second)) / 2);
}

// Something else dragged onto a lane carrying a task id: only ids of cards on
// the loaded board are moved.
TEST_F(BoardColumnsTest, DropsOfIdsOffTheBoardAreRefused) {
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
  const QPointF into = review->mapToItem(source->parentItem(), QPointF(review->width() / 2, 200));
  QSignalSpy moves(board, SIGNAL(moveRequested(QString, QString, double)));
  const struct {
    std::string id;
    int moves;
  } cases[] = {{elsewhere, 0}, {"no-such-task", 0}, {working, 1}};
  for (const auto& c : cases) {
    moves.clear();
    source->setProperty("taskId", QString::fromStdString(c.id));
    QMetaObject::invokeMethod(source, "dropAt", Q_ARG(QVariant, into.x()), Q_ARG(QVariant, into.y()));
    EXPECT_EQ(moves.count(), c.moves) << c.id;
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
  QTest::keyClick(window, Qt::Key_Space);
  EXPECT_EQ(board->property("peekId").toString(), selected);
  QTest::keyClick(window, Qt::Key_Right);
  EXPECT_EQ(board->property("peekId").toString(), "");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return scene.model->property("selectedCardID").toString().toStdString() == working; }));

  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(activate.count(), 1);
}

TEST_F(BoardColumnsTest, RendersLightAndDark) {
  QQuickItem* card = laneCard(board, QString::fromStdString(first));
  ASSERT_TRUE(card);
  EXPECT_TRUE(findItem(board, "lane_todo"));
  EXPECT_DOUBLE_EQ(findItem(board, "lane_todo")->width(), (1000.0 - 36 - 42) / 4);
  scene.save("board-light.png");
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
  const std::vector<Task> tasks = scene.writer->addTasks(p, batch, "human");
  scene.load();
  QQuickItem* board = scene.components.create(kBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}});
  ASSERT_TRUE(board);
  QQuickItem* todo = findItem(board, "lane_todo");
  ASSERT_TRUE(todo);
  EXPECT_EQ(findItem(todo, "laneCards")->property("count").toInt(), 40);
  const auto made = visibleItems(todo, "laneCard").size();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 40);
  const QString last = QString::fromStdString(tasks.back().id);
  EXPECT_EQ(laneCard(board, last), nullptr);

  QObject* flick = findItem(board, "boardScroll")->property("contentItem").value<QObject*>();
  ASSERT_TRUE(flick);
  flick->setProperty("contentY", flick->property("contentHeight").toReal() - board->height());
  scene.components.scene.settle();
  QQuickItem* card = laneCard(board, last);
  ASSERT_NE(card, nullptr);
  const qreal top = card->mapToItem(board, QPointF(0, 0)).y();
  EXPECT_GT(top, 0);
  EXPECT_LT(top + card->height(), board->height());
  scene.save("board-long-lane-scrolled.png");
}

}  // namespace
}  // namespace tarnwick::test
