/*
 * Opens a task card's context menu with real right clicks, picks entries, and checks which signal
 * of TaskMenuActions comes out and with what arguments. Entries are addressed by position and
 * separators count, so adding or moving one shifts the indexes used here. Each pick closes the
 * menu, so it is opened again before the next.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ComponentScene.h"
#include "TaskMenuActions.h"
#include "model/bridge/CardValue.h"

namespace tarnwick::test {
namespace {

// The id and the key differ on purpose, so the tests can tell which of them an action carries.
QVariant doneCard() {
  TaskCardVM vm;
  vm.id = "task-45";
  vm.key = "TW-45";
  vm.title = "Fix login";
  vm.priorityLabel = "P2";
  vm.status = TaskStatus::done;
  vm.actor = ActorRef{"human", "You", "YO", "6A717C"};
  return QVariant::fromValue(CardValue::of(vm));
}

// The card hands its own value and actions on to the menu area. `card.card` is the `card` property
// of the item whose id is `card`; a test that sets no actions leaves the area with null.
const char* kCardWithMenu = R"(
TaskCard {
    id: card
    property TaskMenuActions actions
    width: 260
    TaskMenuArea {
        objectName: "menuArea"
        card: card.card
        actions: card.actions
    }
})";

// itemAt is called by name through the meta-object, so no C++ type for the menu is needed. The
// result stays null if the call yields nothing.
QQuickItem* menuAt(QObject* menu, int index) {
  QQuickItem* item = nullptr;
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
  return item;
}

// Separators have no text property and become a dash, so one comparison checks the entries, their
// order and where the groups are divided.
QStringList entryTexts(QObject* menu) {
  QStringList texts;
  const int count = menu->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    QQuickItem* item = menuAt(menu, i);
    const QVariant text = item->property("text");
    texts << (text.isValid() ? text.toString() : QStringLiteral("—"));
  }
  return texts;
}

void click(ComponentScene& scene, QQuickItem* item, Qt::MouseButton button = Qt::LeftButton) {
  const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  QTest::mouseClick(&scene.scene.window, button, {}, at);
  scene.scene.settle();
}

TEST(TaskContextMenu, RightClickOffersEveryEntryAndReportsTheChoice) {
  ComponentScene scene({700, 600});
  TaskMenuActions actions;
  QQuickItem* card = scene.create(kCardWithMenu, {{"card", doneCard()}, {"actions", QVariant::fromValue(&actions)}});
  ASSERT_TRUE(card);
  card->setPosition({20, 20});
  QQuickItem* area = findItem(card, "menuArea");
  click(scene, area, Qt::RightButton);
  auto* menu = area->property("menu").value<QObject*>();
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->property("visible").toBool());
  EXPECT_EQ(entryTexts(menu), (QStringList{"Open", "Move to", "Priority", "—", "Copy key", "Copy as prompt", "—",
                                           "Archive", "Delete"}));

  // The card is already done; Done is still offered and still reported.
  QSignalSpy moved(&actions, &TaskMenuActions::move);
  // Opens the submenu, which has to be on screen before an entry in it can be clicked.
  click(scene, menuAt(menu, 1));
  QObject* moveTo = menuAt(menu, 1)->property("subMenu").value<QObject*>();
  ASSERT_TRUE(moveTo);
  EXPECT_EQ(entryTexts(moveTo), (QStringList{"Todo", "In progress", "In review", "Done"}));
  EXPECT_TRUE(scene.grab().save(QStringLiteral(TARNWICK_BUILD_DIR "/task-menu-light.png")));
  click(scene, menuAt(moveTo, 3));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toString(), "task-45");
  // The action gets the status value "done", not the label "Done" the menu shows.
  EXPECT_EQ(moved[0][1].toString(), "done");

  // The menu object from the first click is used again after reopening.
  click(scene, area, Qt::RightButton);
  QObject* priority = menuAt(menu, 2)->property("subMenu").value<QObject*>();
  EXPECT_EQ(entryTexts(priority), (QStringList{"P0", "P1", "P2", "P3"}));

  QSignalSpy copied(&actions, &TaskMenuActions::copyKey);
  // Index 4 because the separator holds 3. Copying passes the key a person reads, while move and
  // delete pass the id.
  click(scene, menuAt(menu, 4));
  ASSERT_EQ(copied.count(), 1);
  EXPECT_EQ(copied[0][0].toString(), "TW-45");

  QSignalSpy deleted(&actions, &TaskMenuActions::deleteTask);
  click(scene, area, Qt::RightButton);
  click(scene, menuAt(menu, 8));
  ASSERT_EQ(deleted.count(), 1);
  EXPECT_EQ(deleted[0][0].toString(), "task-45");
}

TEST(TaskContextMenu, NoActionsNoMenu) {
  ComponentScene scene;
  // No actions are given, so the property stays null and a right click must create no menu, not
  // even an empty one.
  QQuickItem* card = scene.create(kCardWithMenu, {{"card", doneCard()}});
  ASSERT_TRUE(card);
  QQuickItem* area = findItem(card, "menuArea");
  click(scene, area, Qt::RightButton);
  EXPECT_FALSE(area->property("menu").value<QObject*>());
}

}  // namespace
}  // namespace tarnwick::test
