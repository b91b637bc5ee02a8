// The search palette over its scrim, searching a real database.
#include <algorithm>

#include <QTest>

#include "SheetScene.h"
#include "core/WriterInputs.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

// The overlay as the board window places it, plus an Escape shortcut that
// stands for the window's own (close the open task): the palette must keep
// Escape from it.
const char* kPalettePage = R"(
Rectangle {
    id: page
    required property QtObject model
    property int windowEscapes: 0
    objectName: "palettePage"
    width: 960
    height: 720
    color: Tones.bgBoard
    PaletteOverlay {
        anchors.fill: parent
        model: page.model
    }
    Shortcut {
        sequence: "Escape"
        onActivated: page.windowEscapes += 1
    }
})";

class CommandPaletteTest : public SheetTest {
 protected:
  // Norvel: NRV-1 ... NRV-24 ("Sync ..." from NRV-3 on), a bug and a note
  // that mention syncing too.
  void seed() {
    norvel = board.project("Norvel", "NRV");
    ids.push_back(board.task(norvel, "Write the importer"));
    ids.push_back(board.task(norvel, "Ship the onboarding checklist"));
    for (int i = 3; i <= 24; ++i) ids.push_back(board.task(norvel, "Sync step " + std::to_string(i)));
    board.writer->reportBug(norvel, BugInput("Sync drops the last row", BugSeverity::high), "human");
    board.writer->addNote(norvel, std::nullopt, "The uploader drops rows when the laptop sleeps mid-sync.", "human");
    board.writer->writePlan(norvel, "Upload reliability", "Nothing drops, whatever the network does.", std::nullopt,
                            std::nullopt, {}, "human");
    board.load();
  }
  void open() {
    board.model->setPaletteOpen(true);
    ASSERT_TRUE(waitFor([&] { return find("paletteField") && find("paletteField")->hasActiveFocus(); }));
  }
  void clear() {
    QQuickItem* field = find("paletteField");
    ASSERT_NE(field, nullptr);
    while (!field->property("text").toString().isEmpty()) key(Qt::Key_Backspace);
  }
  // Types `text` and waits for its search to land with `rows` results (at
  // least one for -1).
  void search(const char* text, int rows) {
    type(text);
    ASSERT_TRUE(waitFor([&] {
      const int count = board.model->paletteResultsModel()->count();
      return rows < 0 ? count > 0 : count == rows;
    })) << text << ": " << board.model->paletteResultsModel()->count();
    board.components.scene.settle();
  }
  // The shown rows from the top (the view's children are in no order).
  QList<QQuickItem*> rows() {
    QList<QQuickItem*> shown = visibleItems(find("paletteList"), "paletteRow");
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
      return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return shown;
  }
  int windowEscapes() { return find("palettePage")->property("windowEscapes").toInt(); }
  // The page over the scene's model.
  QQuickItem* page() {
    return board.components.create(kPalettePage, {{"model", QVariant::fromValue<QObject*>(board.model.get())}});
  }

  std::string norvel;
  std::vector<std::string> ids;
};

TEST_F(CommandPaletteTest, OpensBlankFindsByNumberAndSaysWhenNothingMatches) {
  seed();
  ASSERT_TRUE(page());
  open();
  // Only the search row, with the cursor in the field and the placeholder.
  EXPECT_EQ(find("paletteList"), nullptr);
  EXPECT_EQ(find("paletteEmpty"), nullptr);
  EXPECT_EQ(find("paletteField")->property("placeholderText").toString(), "Search tasks, bugs, plans and notes");
  EXPECT_EQ(board.model->paletteResultsModel()->count(), 0) << "opening starts no search";

  search("2", -1);
  ASSERT_FALSE(rows().isEmpty());
  EXPECT_EQ(textOf(rows().first(), "paletteRowKey"), "NRV-2");
  EXPECT_EQ(textOf(rows().first(), "paletteRowTitle"), "Ship the onboarding checklist");
  EXPECT_EQ(textOf(rows().first(), "paletteRowKind"), "Task");
  EXPECT_EQ(findItem(rows().first(), "paletteRowSnippet")->isVisible(), false);

  clear();
  search("zzqx", 0);
  ASSERT_NE(find("paletteEmpty"), nullptr);
  EXPECT_EQ(find("paletteEmpty")->property("text").toString(), "No matches");
  clear();
  EXPECT_EQ(find("paletteEmpty"), nullptr);

  // Every kind, keys only for tasks and bugs, snippets with their markers.
  search("drops", 3);
  EXPECT_EQ(board.model->paletteSelection(), 0);
  QStringList kinds;
  for (QQuickItem* row : rows()) kinds.append(textOf(row, "paletteRowKind"));
  kinds.sort();
  EXPECT_EQ(kinds, (QStringList{"Bug", "Note", "Plan"}));
  key(Qt::Key_Down);
  EXPECT_TRUE(rows()[1]->property("selected").toBool());
  shoot("palette");

  // Escape closes the palette alone, and it reopens blank.
  key(Qt::Key_Escape);
  EXPECT_FALSE(board.model->paletteOpen());
  EXPECT_EQ(windowEscapes(), 0);
  open();
  EXPECT_EQ(find("paletteField")->property("text").toString(), "");
  EXPECT_EQ(find("paletteList"), nullptr);
}

TEST_F(CommandPaletteTest, ArrowsStayInRangeKeepTheRowInViewAndReturnOrAClickOpens) {
  seed();
  ASSERT_TRUE(page());
  open();
  search("sync", 20);
  QQuickItem* list = find("paletteList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->height(), 360);
  key(Qt::Key_Up);
  EXPECT_EQ(board.model->paletteSelection(), 0);
  for (int i = 0; i < 25; ++i) key(Qt::Key_Down);
  EXPECT_EQ(board.model->paletteSelection(), 19);
  // The last row is inside the list's window.
  QQuickItem* last = nullptr;
  QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last), Q_ARG(int, 19));
  ASSERT_NE(last, nullptr);
  const qreal top = last->y() - list->property("contentY").toReal();
  EXPECT_GE(top, 0);
  EXPECT_LE(top + last->height(), list->height() + 0.5);
  EXPECT_TRUE(last->property("selected").toBool());

  // Return opens the highlighted task on the board tab.
  board.model->setCurrentTabText("List");
  ASSERT_EQ(board.model->currentTabText(), "List");
  const QString chosen = board.model->paletteResultsModel()->get(19).value("id").toString();
  key(Qt::Key_Return);
  EXPECT_FALSE(board.model->paletteOpen());
  EXPECT_EQ(board.model->currentTabText(), "Board");
  EXPECT_EQ(board.model->navigation().openTaskID(), chosen.toStdString());

  // A click on another row highlights and opens it at once.
  open();
  search("sync", 20);
  const QString third = board.model->paletteResultsModel()->get(2).value("id").toString();
  click(rows()[2]);
  EXPECT_FALSE(board.model->paletteOpen());
  EXPECT_EQ(board.model->navigation().openTaskID(), third.toStdString());

  // A click on the panel itself keeps it open; one on the scrim closes it.
  open();
  click("paletteSearchRow");
  EXPECT_TRUE(board.model->paletteOpen());
  QTest::mouseClick(&board.components.scene.window, Qt::LeftButton, {}, QPoint(20, 700));
  EXPECT_FALSE(board.model->paletteOpen());
}

}  // namespace
}  // namespace tarnwick::test
