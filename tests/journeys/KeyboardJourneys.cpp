// A person with the keyboard alone: from the board through the toolbar and
// the sidebar, into the palette and every sheet and out again, moving a card
// on the way. After every key the focus is somewhere, and the picture shows
// where: the focused control's mark changes the pixels around it.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QQuickItem>
#include <QQuickWindow>

#include "data/Enums.h"
#include "data/Queries.h"
#include "journeys/Journey.h"
#include "model/AppModel.h"
#include "model/bridge/KeyedListModel.h"
#include "support/app/SeedLibrary.h"
#include "support/app/SettledGrab.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

class KeyboardJourney : public JourneyTest, public ::testing::WithParamInterface<QSize> {
 protected:
  KeyboardJourney() {
    library = seedLibrary(*writer, "Quillmark", "QM");
    // One task in the trash, so its rows and the purge question are there.
    const Task gone = writer->addTasks(library.projectId, {TaskInput("Retire the old lock")}, "claude_code").front();
    writer->softDeleteTask(gone.id, "user");
  }

  QQuickItem* focused() const { return window()->activeFocusItem(); }
  QString focusedName() const {
    QQuickItem* item = focused();
    return item ? item->objectName() : QString();
  }

  // The mark of the focused control: a shown focus ring held by the focused
  // item or by one of the items around it (a field's frame holds its
  // editor's), or one inside it (the palette's highlighted result).
  QQuickItem* focusMark() const {
    QQuickItem* item = focused();
    if (!item) return nullptr;
    for (QQuickItem* at = item; at; at = at->parentItem())
      for (QQuickItem* child : at->childItems())
        if (child->objectName() == QLatin1String("focusRing") && child->isVisible()) return child;
    if (QQuickItem* inside = visibleItemNamed(item, "focusRing")) return inside;
    return nullptr;
  }

  // The focus is on something, it shows a mark, and the picture with the
  // mark differs from the one without it around the focused control.
  void expectVisibleFocus(const std::string& where) {
    QQuickItem* item = focused();
    ASSERT_NE(item, nullptr) << where << ": the keys went nowhere";
    ASSERT_NE(item, window()->contentItem()) << where << ": the keys went nowhere";
    QQuickItem* mark = focusMark();
    ASSERT_NE(mark, nullptr) << where << ": no focus mark on " << item->objectName().toStdString() << " ("
                             << item->metaObject()->className() << ")";
    const QRect around = mark->mapRectToScene(QRectF(-2, -2, mark->width() + 4, mark->height() + 4))
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), window()->size()));
    ASSERT_FALSE(around.isEmpty()) << where << ": the mark lies outside the window";
    const QImage shown = settledGrab(window());
    mark->setOpacity(0);
    const QImage hidden = settledGrab(window());
    mark->setOpacity(1);
    const qreal ratio = shown.devicePixelRatio();
    const QRect pixels(around.topLeft() * ratio, around.size() * ratio);
    EXPECT_NE(shown.copy(pixels), hidden.copy(pixels))
        << where << ": the mark of " << item->objectName().toStdString() << " draws nothing";
  }

  // Presses `key` until the focus is on an item named `name` (at most
  // `limit` presses), checking the mark after every press.
  void tabTo(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int limit = 60) {
    for (int i = 0; i < limit && focusedName() != name; ++i) {
      step((modifiers & Qt::ShiftModifier ? "Shift+Tab to " : "Tab to ") + focusedName().toStdString() + "'s next",
           [&] { pressKey(Qt::Key_Tab, modifiers); });
      if (focusedName() != name) expectVisibleFocus("on " + focusedName().toStdString());
    }
    ASSERT_EQ(focusedName(), name);
    expectVisibleFocus("on " + name.toStdString());
  }

  // Tabs through an open sheet until the focus comes back to its first stop,
  // checking every stop; the focus never leaves the sheet.
  void tabAround(const QString& sheet, int limit = 40) {
    QQuickItem* scope = visibleItemNamed(window()->contentItem(), sheet);
    ASSERT_NE(scope, nullptr) << sheet.toStdString();
    QQuickItem* first = nullptr;
    for (int stops = 0; stops < limit; ++stops) {
      step("Tab in " + sheet.toStdString(), [&] { pressKey(Qt::Key_Tab); });
      QQuickItem* now = focused();
      ASSERT_NE(now, nullptr);
      ASSERT_TRUE(scope->isAncestorOf(now) || now == scope)
          << "Tab left " << sheet.toStdString() << " for " << now->objectName().toStdString() << " ("
          << now->metaObject()->className() << ")";
      expectVisibleFocus("in " + sheet.toStdString() + " on " + now->objectName().toStdString());
      if (now == first) return;
      if (!first) first = now;
    }
    ADD_FAILURE() << "Tab did not come round in " << sheet.toStdString();
  }

  // Right after a sheet or the palette closed: the keys are back on `opener`
  // and its mark shows at once, not only at the next Tab.
  void expectFocusBack(QQuickItem* opener, const std::string& after) {
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == opener; }))
        << "after " << after << " the keys are on " << focusedName().toStdString() << ", not on "
        << opener->objectName().toStdString();
    expectVisibleFocus("back on " + opener->objectName().toStdString() + " after " + after);
  }

  TaskStatus statusOf(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::task(db, id); })->status;
  }

  Library library;
};

TEST_P(KeyboardJourney, EverySheetThePaletteAndACardByKeysAloneWithTheFocusAlwaysShown) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(library.projectId));
  refreshed();
  settled();
  window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  const std::filesystem::path claudeConfig = std::filesystem::path(qEnvironmentVariable("HOME").toStdString()) /
                                             ".claude.json";

  // The lanes have the keys at start: arrows select, Ctrl+Alt+Right moves.
  step("select a card", [&] {
    pressKey(Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().selectedCardID().has_value(); }));
  });
  const std::string selected = m.navigation().selectedCardID().value_or("");
  const TaskStatus before = statusOf(selected);
  step("move it a lane right", [&] {
    pressKey(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusOf(selected) != before; }));
  });

  // Backwards through the toolbar and the sidebar, to the connect link: the
  // connect sheet by Space, every stop in it, and out by Escape with
  // nothing written.
  tabTo("link_connect", Qt::ShiftModifier);
  QQuickItem* opener = focused();
  step("Space opens the connect sheet", [&] {
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.connectOpen(); }));
  });
  tabAround("connectSheetContent");
  step("Escape closes it", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.connectOpen(); }));
  });
  expectFocusBack(opener, "the connect sheet");
  EXPECT_FALSE(std::filesystem::exists(claudeConfig)) << "an agent was connected by accident";

  // Tab on to the lanes gives the arrows back.
  tabTo("boardColumns");
  step("an arrow moves the selection", [&] {
    const auto was = m.navigation().selectedCardID();
    pressKey(Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().selectedCardID() != was; }));
  });

  // The trash.
  tabTo("link_trash", Qt::ShiftModifier);
  opener = focused();
  step("Space opens the trash", [&] {
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.trashOpen(); }));
  });
  tabAround("trashSheetContent");
  tabTo("trashPurge");
  QQuickItem* purge = focused();
  step("Space asks before deleting for good", [&] {
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleItemNamed(window()->contentItem(), "purgeDialog") != nullptr; }));
  });
  step("Escape keeps the task", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleItemNamed(window()->contentItem(), "purgeDialog") == nullptr; }));
  });
  expectFocusBack(purge, "the purge question");
  EXPECT_EQ(m.property("trashTasks").value<KeyedListModel*>()->rowCount(), 1) << "Escape deleted the task";
  step("Escape closes it", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.trashOpen(); }));
  });
  expectFocusBack(opener, "the trash");

  // Project settings through the project's menu.
  tabTo("projectMenuButton", Qt::ShiftModifier);
  opener = focused();
  step("Space opens the project menu", [&] {
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleItemNamed(window()->contentItem(), "settingsItem") != nullptr; }));
  });
  step("arrows to Project settings and Return", [&] {
    for (int i = 0; i < 8 && !visibleItemNamed(window()->contentItem(), "settingsItem")->property("highlighted").toBool();
         ++i)
      pressKey(Qt::Key_Down);
    ASSERT_TRUE(visibleItemNamed(window()->contentItem(), "settingsItem")->property("highlighted").toBool());
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.projectSettingsOpen(); }));
  });
  tabAround("projectSettingsContent");
  step("Escape closes it", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.projectSettingsOpen(); }));
  });
  // The menu that opened it is gone: the keys go back to the menu's button.
  expectFocusBack(opener, "project settings");

  // The new task sheet and the new bug sheet: every field, picker and button.
  const std::vector<std::pair<std::string, Qt::KeyboardModifiers>> creators{
      {"New task", Qt::ControlModifier}, {"New bug", Qt::ControlModifier | Qt::ShiftModifier}};
  for (const auto& [name, modifiers] : creators) {
    opener = focused();
    step(name + " by its keys", [&] {
      pressKey(Qt::Key_N, modifiers);
      ASSERT_TRUE(QTest::qWaitFor([&] { return m.createSheetValue() >= 0; }));
      ASSERT_TRUE(QTest::qWaitFor([&] { return focused() && focusMark() != nullptr; }));
    });
    tabAround("newTaskSheetContent");
    step("Escape throws it away", [&] {
      pressKey(Qt::Key_Escape);
      ASSERT_TRUE(QTest::qWaitFor([&] { return m.createSheetValue() < 0; }));
    });
    expectFocusBack(opener, name + " by Escape");
  }

  // The palette: its keys wherever its focus is, Tab between field and
  // results only.
  step("Ctrl+K", [&] {
    pressKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteOpen() && focusedName() == "paletteField"; }));
  });
  expectVisibleFocus("in the palette's field");
  step("type", [&] {
    typeText("cache");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteQuery() == "cache" && m.paletteResultsModel()->rowCount() > 0; }));
  });
  QQuickItem* results = visibleItemNamed(window()->contentItem(), "paletteList");
  ASSERT_NE(results, nullptr);
  step("Tab to the results", [&] {
    pressKey(Qt::Key_Tab);
    ASSERT_TRUE(focused() == results || results->isAncestorOf(focused())) << focusedName().toStdString();
  });
  expectVisibleFocus("on the palette's results");
  step("Down on the results", [&] {
    const int was = m.paletteSelection();
    pressKey(Qt::Key_Down);
    EXPECT_NE(m.paletteSelection(), was);
  });
  expectVisibleFocus("on the palette's results");
  step("typing on the results types into the query", [&] {
    typeText("s");
    EXPECT_EQ(m.paletteQuery(), "caches");
    EXPECT_EQ(focusedName(), "paletteField");
  });
  step("Backspace", [&] { pressKey(Qt::Key_Backspace); });
  step("Shift+Tab stays in the palette", [&] {
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    QQuickItem* palette = visibleItemNamed(window()->contentItem(), "commandPalette");
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(palette->isAncestorOf(focused())) << focusedName().toStdString();
  });
  step("Escape from wherever the focus is in it", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.paletteOpen(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedName() == "boardColumns"; }));
  });
  QQuickItem* board = focused();
  expectFocusBack(board, "the palette");

  // Straight from the field to the results and out: Tab, then Escape.
  step("Ctrl+K again", [&] {
    pressKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteOpen() && focusedName() == "paletteField"; }));
  });
  step("type and Tab to the results", [&] {
    typeText("cache");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.paletteResultsModel()->rowCount() > 0; }));
    pressKey(Qt::Key_Tab);
    QQuickItem* list = visibleItemNamed(window()->contentItem(), "paletteList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(focused() == list || list->isAncestorOf(focused())) << focusedName().toStdString();
  });
  expectVisibleFocus("on the palette's results");
  step("Escape on the results closes the palette", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.paletteOpen(); }));
  });
  expectFocusBack(board, "the palette closed from its results");
  step("arrows work on the lanes again", [&] {
    const auto was = m.navigation().selectedCardID();
    pressKey(Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().selectedCardID() != was; }));
  });
  EXPECT_FALSE(std::filesystem::exists(claudeConfig)) << "an agent was connected by accident";
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeyboardJourney, ::testing::Values(QSize(1100, 700), QSize(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace tarnwick::test
