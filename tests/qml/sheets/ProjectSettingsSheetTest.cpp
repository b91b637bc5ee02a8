// The project settings sheet inside its sheet host, over a real database.
#include <QTest>

#include "SheetScene.h"
#include "data/Queries.h"
#include "loading/LoadedBoard.h"
#include "model/NewProjectOutcome.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Drives the project settings sheet with real clicks and key presses, then checks both what the
// sheet shows and what the database holds. A test hosts the page, opens the sheet through the
// model's flag and reaches its fields by objectName. Writes and board loads land later, so most
// results are awaited, and stored() reads the row back to tell a shown value from a saved one.
// Three of the four tests begin with seed(), which makes two projects so that one can clash with
// the other's prefix and folder.
const QString kSettingsPage = hostedSheet("projectSettingsOpen", "ProjectSettingsSheet { model: page.model }");

class ProjectSettingsSheetTest : public SheetTest {
 protected:
  // Leaves Alpha on screen. Beta is there so that the prefix BE and a second folder are already
  // taken.
  void seed() {
    alphaFolder = (root() / "alpha").string();
    betaFolder = (root() / "beta").string();
    alpha = board.writer->createProject("Alpha", alphaFolder, "AL", "human").project.id;
    beta = board.writer->createProject("Beta", betaFolder, "BE", "human").project.id;
    board.load();
    show(alpha);
  }
  // The board of a newly chosen project arrives later, so this waits for it. loaded() can be
  // empty, hence the first check, and it can still hold the previous project's board, hence the
  // comparison of ids.
  void show(const std::string& id) {
    board.model->switchProject(QString::fromStdString(id));
    ASSERT_TRUE(waitFor([&] {
      return board.model->boardRefresh().loaded() && board.model->boardRefresh().loaded()->project.id == id;
    }));
  }
  void open() {
    board.model->setProjectSettingsOpen(true);
    ASSERT_TRUE(waitFor([&] { return find("projectSettingsContent") != nullptr; }));
    board.components.scene.settle();
  }
  QString field(const char* name) { return find(name)->property("text").toString(); }
  // Replaces the field's text by typing.
  void replace(const char* name, const char* text) {
    QQuickItem* editor = find(name);
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    // With everything selected, one Backspace empties the field, so the new text does not join the
    // old. An empty `text` types nothing and leaves the field blank.
    QMetaObject::invokeMethod(editor, "selectAll");
    key(Qt::Key_Backspace);
    type(text);
  }
  // Return is the step that applies an edit; replace() alone only changes what the field shows.
  void submit(const char* name, const char* text) {
    replace(name, text);
    key(Qt::Key_Return);
  }
  // find() skips hidden items, so an empty string means that no error is on screen, and callers
  // need no null check.
  QString error() { return find("projectSettingsError") ? field("projectSettingsError") : QString(); }
  // Goes to the database instead of the model. The delete test reads deletedAt through it, so a
  // project in the trash must still be found here.
  std::optional<Project> stored(const std::string& id) {
    return board.database->read([&](SQLite::Database& db) { return Queries::project(db, id); });
  }

  std::string alpha, beta, alphaFolder, betaFolder;
};

// Where the field draws its text's first character, in its own coordinates.
QRectF startOfText(QQuickItem* field) {
  QRectF rect;
  // The method belongs to the QML text item and is called by its name. Position 0 lies before the
  // first character, and its x turns negative once the text has scrolled to the left.
  QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 0));
  return rect;
}

TEST_F(ProjectSettingsSheetTest, ALongNameOpensScrolledToItsStart) {
  // 10 + 200 + 8 = 218 characters, more than the field can show at once.
  const std::string name = "Quillmark " + std::string(200, 'x') + " the end";
  const std::string id = board.writer->createProject(name, (root() / "long").string(), "QM", "human").project.id;
  board.load();
  show(id);
  ASSERT_TRUE(host(kSettingsPage));
  open();
  QQuickItem* field = find("projectNameField");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->property("text").toString(), QString::fromStdString(name));
  // A text field scrolls to keep its cursor in view, so a cursor at the end would push the start
  // of the name out of sight.
  EXPECT_EQ(field->property("cursorPosition").toInt(), 0);
  // The start shows inside the field, not scrolled off to its left.
  const QRectF start = startOfText(field);
  EXPECT_GE(start.x(), 0);
  EXPECT_LT(start.x(), 20);
  shoot("project-settings-long-name");
}

TEST_F(ProjectSettingsSheetTest, PrefixAndFolderEditsShowTheWriteLayersAnswer) {
  seed();
  ASSERT_TRUE(host(kSettingsPage));
  open();
  EXPECT_EQ(field("projectNameField"), "Alpha");
  EXPECT_EQ(field("projectPrefixField"), "AL");
  EXPECT_EQ(field("projectFolderPath"), QString::fromStdString(alphaFolder));
  EXPECT_EQ(field("projectPrefixHelp"), "Keys like AL-12. The old prefix keeps resolving.");
  EXPECT_EQ(find("projectSettingsError"), nullptr);
  shoot("project-settings");

  // Two characters is an allowed length; it is the leading digit that gets this refused.
  submit("projectPrefixField", "1x");
  ASSERT_TRUE(waitFor([&] { return !error().isEmpty(); }));
  EXPECT_EQ(error(), QString::fromUtf8("A key prefix is 1\u20134 characters starting with a letter."));
  submit("projectPrefixField", "be");
  // The previous error may still be showing, so the wait is for the exact text, not just for some
  // error. It names BE although "be" was typed: the clash is found regardless of case.
  ASSERT_TRUE(waitFor([&] { return error() == "The prefix BE is already in use."; }));
  // A good prefix is stored upper-cased; the field and its help keep the
  // typing, and the earlier error goes.
  submit("projectPrefixField", "ab");
  ASSERT_TRUE(waitFor([&] { return stored(alpha)->keyPrefix == "AB"; }));
  // The row can be written before the sheet drops its error, so this needs a wait of its own.
  ASSERT_TRUE(waitFor([&] { return find("projectSettingsError") == nullptr; }));
  EXPECT_EQ(field("projectPrefixField"), "ab");
  EXPECT_EQ(field("projectPrefixHelp"), "Keys like ab-12. The old prefix keeps resolving.");
  // Typed but not submitted: the help follows the field's text, and with nothing in it the example
  // falls back to TW.
  replace("projectPrefixField", "");
  EXPECT_EQ(field("projectPrefixHelp"), "Keys like TW-12. The old prefix keeps resolving.");

  // A folder another project uses: the error, and the chosen path shown.
  board.chooser.folder = betaFolder;
  click("projectFolderChange");
  ASSERT_TRUE(waitFor([&] { return error() == "That folder is already linked to Beta."; }));
  EXPECT_EQ(field("projectFolderPath"), QString::fromStdString(betaFolder));
  // The sheet shows the refused path while the row keeps Alpha's own folder.
  EXPECT_EQ(stored(alpha)->repoPath, alphaFolder);
  EXPECT_EQ(board.chooser.titles.back(), "");
  // A cancelled chooser changes nothing.
  board.chooser.folder.reset();
  click("projectFolderChange");
  EXPECT_EQ(field("projectFolderPath"), QString::fromStdString(betaFolder));
  EXPECT_EQ(error(), "That folder is already linked to Beta.");

  click("projectFolderClear");
  ASSERT_TRUE(waitFor([&] { return !stored(alpha)->repoPath.has_value() && error().isEmpty(); }));
  EXPECT_EQ(field("projectFolderPath"), "None");
  EXPECT_EQ(find("projectFolderClear"), nullptr);
}

TEST_F(ProjectSettingsSheetTest, NameAppliesOnReturnOnlyToTheProjectShown) {
  seed();
  ASSERT_TRUE(host(kSettingsPage));
  open();
  // The spaces around the name are trimmed before it is stored.
  submit("projectNameField", "  X  ");
  ASSERT_TRUE(waitFor([&] { return stored(alpha)->name == "X"; }));
  submit("projectNameField", "   ");
  // A refused name causes no change that could be waited for, so the stored name is watched for a
  // while and has to stay X.
  EXPECT_TRUE(quietFor(200, [&] { return stored(alpha)->name != "X"; })) << "a blank name is stored";

  // Typed without Return, then "Done": nothing is stored.
  QQuickItem* name = find("projectNameField");
  // The field is not emptied first, so the typed text joins what is there. The exact result does
  // not matter, only that it differs from X.
  name->forceActiveFocus();
  type("Unsaved");
  click("projectSettingsDone");
  EXPECT_FALSE(board.model->projectSettingsOpen());
  EXPECT_TRUE(quietFor(200, [&] { return stored(alpha)->name != "X"; })) << "a name typed without Return is stored";

  // Opened from Beta's row while Alpha is shown: the fields show Beta once
  // its board arrives.
  board.model->switchProject(QString::fromStdString(beta));
  open();
  ASSERT_TRUE(waitFor([&] { return field("projectNameField") == "Beta"; }));
  EXPECT_EQ(field("projectPrefixField"), "BE");
  EXPECT_EQ(field("projectFolderPath"), QString::fromStdString(betaFolder));
}

TEST_F(ProjectSettingsSheetTest, ArchiveAndDeleteCloseTheSheetAndClearTheSelection) {
  seed();
  ASSERT_TRUE(host(kSettingsPage));
  open();
  click("projectArchive");
  ASSERT_TRUE(waitFor([&] { return !board.model->projectSettingsOpen(); }));
  // Read without waiting again: the sheet closing is taken as the sign that the write is done.
  EXPECT_EQ(stored(alpha)->status, ProjectStatus::archived);

  show(beta);
  open();
  click("projectDelete");
  ASSERT_TRUE(waitFor([&] { return find("deleteProjectDialog") != nullptr; }));
  EXPECT_EQ(textOf(find("deleteProjectDialog"), "dialogTitle"), "Delete Beta?");
  EXPECT_EQ(textOf(find("deleteProjectDialog"), "dialogMessage"),
            "It moves to the Trash with its tasks, where you can restore it. The folder and its files on disk are not "
            "touched.");
  shoot("project-settings-delete");
  click("dialogCancel");
  EXPECT_FALSE(stored(beta)->deletedAt.has_value());
  click("projectDelete");
  ASSERT_TRUE(waitFor([&] { return find("dialogAction") != nullptr; }));
  EXPECT_EQ(find("dialogAction")->property("title").toString(), "Delete project");
  click("dialogAction");
  // The mark in the database and the closing of the sheet may come at different moments, so one
  // wait covers both.
  ASSERT_TRUE(waitFor([&] { return stored(beta)->deletedAt.has_value() && !board.model->projectSettingsOpen(); }));
  // Holds when no project is selected or when another one is. The has_value() check comes first
  // because an empty optional must not be dereferenced.
  EXPECT_FALSE(board.model->navigation().selectedProjectID().has_value() &&
               *board.model->navigation().selectedProjectID() == beta);
}

}  // namespace
}  // namespace tarnwick::test
