// The trash sheet inside its sheet host, over a real database.
#include <QTest>

#include "SheetScene.h"
#include "data/Queries.h"
#include "data/Timestamp.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

// Fills the trash through the write layer and the model's own actions, opens the sheet, and checks
// that restoring and purging change both the rows on screen and the database. openTrash() waits
// for the expected counts before a test looks at any row; rowOf() then finds a task's row by its
// key, and stored() tells whether the task still exists. deletedAgo() moves deletion times into
// the past before the sheet opens, which fixes the order of the rows.
const QString kTrashPage = hostedSheet("trashOpen", "TrashSheet { model: page.model }");

class TrashSheetTest : public SheetTest {
 protected:
  // deletedAgo() counts back from the system clock, so the scene's clock has to start at the same
  // time for the ages to fit together.
  TrashSheetTest() { board.clock.setNow(std::chrono::system_clock::now()); }

  // Opens the sheet the way the sidebar's Trash link does and waits for it.
  void openTrash(int tasks, int projects) {
    board.model->openTrash();
    // The counts must match exactly, so a list left from an earlier opening does not end the wait.
    // The second test opens with 0 projects and later with 1, and the changed count shows that the
    // reload has landed.
    ASSERT_TRUE(waitFor([&] {
      return board.model->trashTasksModel()->count() == tasks && board.model->trashProjectsModel()->count() == projects &&
             find("trashSheetContent");
    }));
    board.components.scene.settle();
  }
  // Null when no row has this key, which is how a test sees that a purged task has left the sheet.
  QQuickItem* rowOf(const QString& key) {
    for (QQuickItem* row : visibleItems(board.components.scene.window.contentItem(), "trashRow")) {
      if (row->property("key").toString() == key) return row;
    }
    return nullptr;
  }
  // A task in the trash is still returned, with deletedAt set; only a purged one gives an empty
  // result.
  std::optional<Task> stored(const std::string& id) {
    return board.database->read([&](SQLite::Database& db) { return Queries::task(db, id); });
  }
  void deletedAgo(const std::string& table, const std::string& id, std::chrono::seconds ago) {
    board.database->write([&](SQLite::Database& db) {
      // A table name cannot be a bound parameter, so it is joined into the text, and the callers
      // pass literals. The time and the id are bound, counting from 1.
      SQLite::Statement update(db, "UPDATE " + table + " SET deleted_at = ? WHERE id = ?");
      update.bind(1, Timestamp::string(std::chrono::system_clock::now() - ago));
      update.bind(2, id);
      update.exec();
    });
  }
};

TEST_F(TrashSheetTest, DeletedCardsCanBeRestoredOrPurgedAfterAConfirmation) {
  const std::string norvel = board.project("Norvel", "NRV");
  board.task(norvel, "Write the importer");
  // Keys follow the order of creation, so this is NRV-2 and the next task NRV-3, the keys used for
  // the rows below. The long title is there to be cut.
  const std::string second = board.task(norvel, "Retry failed uploads with a longer back-off and a visible counter");
  const std::string third = board.task(norvel, "Flaky sync");
  const std::string clipmere = board.project("Clipmere", "CM");
  // In the trash as well, but in Clipmere: it must not add to the two tasks expected while Norvel
  // is shown.
  board.writer->softDeleteTask(board.task(clipmere, "Not this project's"), "human");
  const std::string oldSite = board.project("Old site", "OS");
  board.writer->softDeleteProject(oldSite, "human");
  // Fifty hours is well inside the 30 days the sheet speaks of, so the project is still listed.
  deletedAgo("projects", oldSite, std::chrono::hours(50));
  AppModel& model = board.load();
  model.switchProject(QString::fromStdString(norvel));
  board.refresh();
  // A card's "Delete" puts it in the trash.
  ASSERT_TRUE(done(model.actions().deleteTask(second)));
  ASSERT_TRUE(done(model.actions().deleteTask(third)));
  // Has to follow the deletion, which sets the time itself. NRV-2 now lies three hours back and
  // NRV-3 is recent, so NRV-3 comes first.
  deletedAgo("tasks", second, std::chrono::hours(3));
  ASSERT_TRUE(host(kTrashPage));
  openTrash(2, 1);

  const QStringList shown = texts("trashSheetContent");
  for (const char* text : {"Trash", "Deleted items are kept for 30 days, then removed.", "Projects", "Tasks", "NRV-3",
                           "Flaky sync", "OS", "Old site"})
    EXPECT_TRUE(shown.contains(text)) << text;
  EXPECT_FALSE(shown.contains("Not this project's"));
  ASSERT_NE(rowOf("NRV-3"), nullptr);
  EXPECT_TRUE(textOf(rowOf("NRV-3"), "trashRowDeleted").startsWith("Deleted "));
  // Newest deletion first.
  const QList<QQuickItem*> rows = visibleItems(find("trashSheetContent"), "trashRow");
  // The trashed project is not among these; it is listed apart from the task rows.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->property("key").toString(), "NRV-3");
  // A long title is cut to one line.
  EXPECT_TRUE(findItem(rows[1], "trashRowName")->property("truncated").toBool());
  shoot("trash-sheet");

  // "Cancel" keeps the task.
  click(findItem(rowOf("NRV-3"), "trashPurge"));
  ASSERT_TRUE(waitFor([&] { return find("purgeDialog") != nullptr; }));
  EXPECT_EQ(textOf(find("purgeDialog"), "dialogTitle"), "Permanently delete NRV-3?");
  EXPECT_EQ(textOf(find("purgeDialog"), "dialogMessage"), "This can't be undone.");
  EXPECT_EQ(find("dialogAction")->property("title").toString(), "Delete NRV-3");
  EXPECT_EQ(find("dialogCancel")->property("title").toString(), "Cancel");
  shoot("trash-purge");
  click("dialogCancel");
  ASSERT_TRUE(waitFor([&] { return find("purgeDialog") == nullptr; }));
  EXPECT_TRUE(stored(third).has_value());
  EXPECT_NE(rowOf("NRV-3"), nullptr);

  // Confirming deletes the row for good.
  click(findItem(rowOf("NRV-3"), "trashPurge"));
  ASSERT_TRUE(waitFor([&] { return find("dialogAction") != nullptr; }));
  click("dialogAction");
  // The row leaves the database and the sheet at separate moments, so both are awaited.
  ASSERT_TRUE(waitFor([&] { return !stored(third) && rowOf("NRV-3") == nullptr; }));

  // "Restore" clears the mark and the card is back on the board.
  click(findItem(rowOf("NRV-2"), "trashRestore"));
  // Zero, because NRV-3 is purged and NRV-2 was the only task left in the trash.
  ASSERT_TRUE(waitFor([&] { return model.trashTasksModel()->count() == 0; }));
  EXPECT_FALSE(stored(second)->deletedAt.has_value());
  // The board catches up separately from the trash list, so it gets its own wait.
  ASSERT_TRUE(waitFor([&] { return model.actions().currentStatus(second) == TaskStatus::todo; }));

  click("trashDone");
  EXPECT_FALSE(model.trashOpen());
}

TEST_F(TrashSheetTest, AnEmptyTrashSaysSoAndAProjectWithoutItsFolderIsReported) {
  const std::string folder = (root() / "repo").string();
  const std::string alpha = board.writer->createProject("Alpha", folder, "AL", "human").project.id;
  AppModel& model = board.load();
  ASSERT_TRUE(host(kTrashPage));
  openTrash(0, 0);
  EXPECT_NE(find("trashEmpty"), nullptr);
  const QStringList shown = texts("trashSheetContent");
  EXPECT_TRUE(shown.contains("Trash is empty."));
  EXPECT_FALSE(shown.contains("Projects"));
  EXPECT_FALSE(shown.contains("Tasks"));
  click("trashDone");
  // The old sheet must be gone before the next openTrash(), which would otherwise find it and take
  // it for the new one.
  ASSERT_TRUE(waitFor([&] { return find("trashSheetContent") == nullptr; }));

  // Alpha goes to the trash and Beta takes its folder.
  board.writer->softDeleteProject(alpha, "human");
  // By now Alpha is in the trash, so the folder has one live owner at a time. The clash arises
  // only when Alpha is restored.
  board.writer->createProject("Beta", folder, "BE", "human");
  openTrash(0, 1);
  EXPECT_EQ(find("trashEmpty"), nullptr);
  // Found by name alone, which is enough with a single project in the trash.
  click("trashProjectRestore");
  ASSERT_TRUE(waitFor([&] { return find("projectRestoredAlert") != nullptr; }));
  EXPECT_EQ(textOf(find("projectRestoredAlert"), "dialogTitle"), "Project restored");
  EXPECT_EQ(textOf(find("projectRestoredAlert"), "dialogMessage"),
            QString::fromUtf8("Restored, but its folder is now linked to another project \u2014 re-point it in "
                              "Project settings."));
  EXPECT_EQ(find("dialogAction")->property("title").toString(), "OK");
  // The clash does not stop the restore: Alpha has left the trash before the alert is answered.
  EXPECT_EQ(model.trashProjectsModel()->count(), 0);
  click("dialogAction");
  ASSERT_TRUE(waitFor([&] { return find("projectRestoredAlert") == nullptr; }));
}

}  // namespace
}  // namespace tarnwick::test
