// The connect, trash and project settings sheets and the search palette in
// the places the root view gives them.
#include "shell/screens/TaskScreensFixture.h"
#include <functional>
#include <string>
#include <vector>

#include "data/Queries.h"
#include "loading/TaskDetailVM.h"
#include "model/Navigation.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Opens each sheet and the search palette by setting the model's open state, waits for a known
// item to appear in the window, then closes it by its own button or by Escape and checks that the
// state falls back. One test looks at sizes and at which layer gets Escape; the other runs the
// same steps over a table of sheets and compares the stored task count before and after. The
// window is activated before any key is sent, because Qt Quick gives active focus only within an
// active window.
class RootSheetsTest : public TaskScreensTest {};

TEST_F(RootSheetsTest, EachSheetFillsItsSlotAndThePaletteKeepsEscapeToItself) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string id = task(alpha, "Fix login");
  AppModel& model = startOnBoard();
  window()->requestActivate();

  model.setTrashOpen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("trashSheetContent") != nullptr; }));
  // The sheet takes its content's size and the content fills the sheet.
  QQuickItem* trash = visual("trashSheetContent");
  QQuickItem* trashSlot = item("trashSheetSlot");
  ASSERT_NE(trashSlot, nullptr);
  // Without these two checks the equalities below would also hold for a sheet of size zero.
  EXPECT_GT(trash->width(), 0);
  EXPECT_GT(trash->height(), 0);
  EXPECT_EQ(trash->width(), trashSlot->width());
  EXPECT_EQ(trash->height(), trashSlot->height());
  // Sizes run in two directions: the slot takes its implicit size from the content, while the
  // content's actual size follows the slot.
  EXPECT_EQ(trashSlot->implicitWidth(), trash->implicitWidth());
  EXPECT_EQ(trashSlot->implicitHeight(), trash->implicitHeight());
  click("trashDone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("trashSheetContent") == nullptr; }));

  model.setProjectSettingsOpen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("projectNameField") != nullptr; }));
  EXPECT_EQ(visual("projectNameField")->property("text").toString(), "Alpha");
  click("projectSettingsDone");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.projectSettingsOpen(); }));

  model.setConnectOpen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("connectSheetContent") != nullptr; }));
  click("connectDoneButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.connectOpen(); }));

  // With a task open, Escape in the palette closes the palette alone.
  model.openTask(QString::fromStdString(id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.navigation().openDetail().has_value(); }));
  model.setPaletteOpen(true);
  // Escape goes to whatever has focus, so the key must wait until the palette's field has it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("paletteField") && visual("paletteField")->hasActiveFocus(); }));
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_FALSE(model.paletteOpen());
  // A task that closed a moment late would slip past a single check, so its state is watched for
  // 50 ms.
  EXPECT_TRUE(quietFor(50, [&] { return !model.navigation().openDetail().has_value(); })) << "the task closed too";
  // With the palette gone, Escape is the window's again.
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().openDetail().has_value(); }));
}

// Escape is every sheet's cancel: it closes the sheet and saves nothing,
// wherever the focus is inside it.
TEST_F(RootSheetsTest, EscapeClosesEverySheetWithoutSaving) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  task(alpha, "Fix login");
  AppModel& model = startOnBoard();
  window()->requestActivate();
  // Counts in the database rather than in the model, so a draft that was saved but not yet shown
  // would still be noticed.
  const auto taskCount = [&] {
    return database->read([&](SQLite::Database& db) { return Queries::openTasks(db, alpha).size(); });
  };
  const size_t before = taskCount();

  // One row of the table: how to open the sheet, the item that proves it is shown, and how the
  // model reports it closed.
  struct Sheet {
    const char* name;
    std::function<void()> open;
    const char* shownItem;
    std::function<bool()> closed;
  };
  // The create sheet's value is 0 for a task, 1 for a bug and negative when closed. Both kinds
  // share one content item.
  const std::vector<Sheet> sheets = {
      {"new task", [&] { model.setCreateSheetValue(0); }, "newTaskSheetContent",
       [&] { return model.createSheetValue() < 0; }},
      {"new bug", [&] { model.setCreateSheetValue(1); }, "newTaskSheetContent",
       [&] { return model.createSheetValue() < 0; }},
      {"trash", [&] { model.setTrashOpen(true); }, "trashSheetContent", [&] { return !model.trashOpen(); }},
      {"project settings", [&] { model.setProjectSettingsOpen(true); }, "projectNameField",
       [&] { return !model.projectSettingsOpen(); }},
      {"connect", [&] { model.setConnectOpen(true); }, "connectSheetContent", [&] { return !model.connectOpen(); }},
  };
  for (const Sheet& sheet : sheets) {
    sheet.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visual(sheet.shownItem) != nullptr; })) << sheet.name;
    ASSERT_TRUE(waitForStillScene(window())) << sheet.name;
    // Only "new task" and "new bug" match this prefix; the other sheets get Escape without any
    // typing.
    if (std::string(sheet.name).starts_with("new")) {
      // A typed draft is thrown away, not saved.
      typeText("Draft that must not be saved");
      // Tab moves the focus on from the typed field, so Escape is tried from another place in the
      // sheet.
      QTest::keyClick(window(), Qt::Key_Tab);
    }
    QTest::keyClick(window(), Qt::Key_Escape);
    // The item must be gone as well as the state reset. Otherwise the new task sheet's content
    // could satisfy the wait for the new bug sheet, which looks for the same name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.closed() && visual(sheet.shownItem) == nullptr; }))
        << sheet.name;
  }
  EXPECT_TRUE(quietFor(100, [&] { return taskCount() != before; })) << "a draft was saved";
}

}  // namespace
}  // namespace tarnwick::test
