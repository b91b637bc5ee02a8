/*
 * Checks two board screens against a model loaded from a real database. Each test seeds a project,
 * calls load so that the model reads it, and only then makes the QML with the model as an initial
 * property. Items are found by object name and checked for their texts, place and focus. Each test
 * ends by saving a light and a dark picture of the same window.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "BoardScene.h"
#include "RootActions.h"

namespace tarnwick::test {
namespace {

// The lanes with the guide, as the board's main content builds them.
const char* kEmptyBoard = R"(
Rectangle {
    id: host
    required property QtObject model
    width: 1000
    height: 640
    color: Tones.bgBoard
    BoardColumns {
        objectName: "columns"
        anchors.fill: parent
        model: host.model
        showGuide: true
    }
})";

// The sidebar with the window's root actions.
const char* kSidebar = R"(
Sidebar {
    width: 232
    height: 640
})";

// The project gets no tasks before load, and that is the state in which the guide is expected.
// Host declares its model as required, so the item can only be made with the model in the property
// map.
TEST(BoardGuide, AnEmptyProjectShowsTheGuideAboveTheLanes) {
  BoardScene scene;
  scene.project("Norvel", "NV");
  scene.load();
  QQuickItem* host = scene.components.create(kEmptyBoard, {{"model", QVariant::fromValue<QObject*>(scene.model.get())}});
  ASSERT_TRUE(host);
  QQuickItem* guide = findItem(host, "firstRunGuide");
  ASSERT_TRUE(guide);
  EXPECT_EQ(findItem(guide, "guideHeading")->property("text").toString(), "No tasks yet");
  EXPECT_EQ(findItem(guide, "guideLead")->property("text").toString(),
            "Ask your agent to plan this project, or press Ctrl+N.");
  EXPECT_EQ(findItem(guide, "copyLine")->property("text").toString(), "Paste it into an agent session in this repo.");
  EXPECT_EQ(findItem(guide, "guideStep1")->property("accessibleName").toString(), "Step 1: Connect an agent");
  // The lanes start below the guide and its 14-point gap.
  QQuickItem* todo = findItem(host, "lane_todo");
  ASSERT_TRUE(todo);
  // With a guide 100 points high, the lane has to start at 16 + 100 + 14 = 130 in host
  // coordinates, give or take half a point.
  EXPECT_NEAR(todo->mapToItem(host, QPointF(0, 0)).y(), 16 + guide->height() + 14, 0.5);
  scene.save("board-guide.png");
  scene.components.setDark(true);
  scene.save("board-guide-dark.png");
}

TEST(Sidebar, LauncherOpensThePaletteAndGivesTheFocusUp) {
  BoardScene scene({232, 640});
  scene.project("Norvel", "NV");
  scene.load();
  QUndoStack undoStack;
  RootActions actions(scene.model.get(), &undoStack);
  QQuickItem* bar = scene.components.create(kSidebar, {{"model", QVariant::fromValue<QObject*>(scene.model.get())},
                                                       {"actions", QVariant::fromValue<QObject*>(&actions)}});
  ASSERT_TRUE(bar);
  QQuickItem* field = findItem(bar, "searchField");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->property("placeholderText").toString(), "Search or jump to");
  QTest::mouseClick(&scene.components.scene.window, Qt::LeftButton, {}, scene.centre(field));
  // One click has to do both: open the palette on the model and leave the field without keyboard
  // focus.
  EXPECT_TRUE(scene.model->property("paletteOpen").toBool());
  EXPECT_FALSE(field->hasActiveFocus());
  QList<QQuickItem*> rows = visibleItems(bar, "projectRow");
  // Stops the test here unless there is exactly one row, since rows[0] below must not be read from
  // an empty list.
  ASSERT_EQ(rows.size(), 1);
  QQuickItem* select = findItem(rows[0], "projectSelectButton");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(select);
  ASSERT_TRUE(accessible);
  // The count is 0 because the seeded project has no tasks.
  EXPECT_EQ(accessible->text(QAccessible::Name), "Norvel, 0 open");
  scene.save("sidebar.png");
  scene.components.setDark(true);
  scene.save("sidebar-dark.png");
}

}  // namespace
}  // namespace tarnwick::test
