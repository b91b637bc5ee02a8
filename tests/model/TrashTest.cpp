// The trash sheet's rows, its restores and purges, and the 30-day purge.
#include <QSignalSpy>

#include "data/Queries.h"
#include "data/Timestamp.h"
#include "model/ActionsFixture.h"
#include "model/Trash.h"
#include "model/ProjectEdits.h"
#include "model/NewProjectOutcome.h"

namespace tarnwick::test {
namespace {

using std::chrono::days;
using std::chrono::seconds;

// Checks what the trash lists, what restoring and purging do to the rows behind it, and when old
// tasks are purged for good. Tasks and projects are soft-deleted through the writer, and some get
// an earlier deletion time by SQL, so ordering and expiry can be tested without waiting. The
// model's trash then acts on them, and results are read both from its lists and from the database.
class TrashTest : public ActionsFixture {
 protected:
  void trashTask(const Task& task, Timestamp::Date at) {
    writer_->softDeleteTask(task.id, "human");
    // The time is overwritten after the soft delete, so the row keeps the age the case asked for
    // and not the moment of deletion.
    exec("UPDATE tasks SET deleted_at = '" + Timestamp::string(at) + "' WHERE id = '" + task.id + "'");
  }
  // Looks for the row itself: a task in the trash still exists, and only a purged one does not.
  bool exists(const std::string& taskId) {
    return database_->read([&](SQLite::Database& db) { return Queries::task(db, taskId).has_value(); });
  }
};

TEST_F(TrashTest, ListsTheSelectedProjectsTasksNewestFirstAndEveryTrashedProject) {
  const Project alpha = createProject("Alpha", "TW");
  const Project beta = createProject("Beta", "BE");
  const Project gone = createProject("Gone", "GO");
  const Project older = createProject("Older", "OL");
  const Task first = addTask(alpha.id, "First");
  const Task second = addTask(alpha.id, "Second");
  const Task elsewhere = addTask(beta.id, "Elsewhere");
  const auto now = Timestamp::Date(std::chrono::system_clock::now());
  trashTask(first, now - days(2));
  trashTask(second, now - days(1));
  trashTask(elsewhere, now);
  writer_->softDeleteProject(older.id, "human");
  exec("UPDATE projects SET deleted_at = '" + Timestamp::string(now - days(3)) + "' WHERE id = '" + older.id + "'");
  // Gone keeps the time of this call, which is later than Older's three days ago, so it is listed
  // first.
  writer_->softDeleteProject(gone.id, "human");

  show(alpha.id);
  model().openTrash();
  EXPECT_TRUE(model().trashOpen());
  ASSERT_TRUE(waitUntil([&] { return model().trash().projects().size() == 2; }));
  // Elsewhere was trashed last but belongs to Beta, so it is not counted. Tasks follow the
  // selected project, while trashed projects are listed whichever one is selected.
  ASSERT_EQ(model().trash().tasks().size(), 2u);
  // Second went one day ago and First two, so TW-2 comes before TW-1.
  EXPECT_EQ(model().trash().tasks()[0].key, "TW-2");
  EXPECT_EQ(model().trash().tasks()[0].title, "Second");
  EXPECT_EQ(model().trash().tasks()[1].key, "TW-1");
  EXPECT_FALSE(model().trash().tasks()[1].deletedText.empty());
  EXPECT_EQ(model().trash().projects()[0].name, "Gone");
  EXPECT_EQ(model().trash().projects()[0].prefix, "GO");
  EXPECT_EQ(model().trash().projects()[1].name, "Older");

  // The sheet's own restore and purge.
  finish(model().trash().restoreTask(second.id));
  EXPECT_FALSE(row(second.id).deletedAt);
  // The list is checked straight after each action, so restore and purge must have updated it by
  // the time they finish.
  ASSERT_EQ(model().trash().tasks().size(), 1u);
  finish(model().trash().purgeTask(first.id));
  EXPECT_FALSE(exists(first.id));
  EXPECT_TRUE(model().trash().tasks().empty());
}

TEST_F(TrashTest, WithoutADatabaseTheTrashIsEmpty) {
  auto model = makeModelWithoutDatabase();
  // A planted row makes the check count: opening the trash has to clear it, not just find the list
  // empty.
  model->trash().setTasks({TrashRowVM{"x", "X-1", "x", ""}});
  model->openTrash();
  EXPECT_TRUE(model->trash().tasks().empty());
  EXPECT_TRUE(model->trash().projects().empty());
}

TEST_F(TrashTest, PurgeRemovesTasksTrashedMoreThanThirtyDaysAgo) {
  const Project alpha = createProject("Alpha", "TW");
  const Task expired = addTask(alpha.id, "Expired");
  const Task kept = addTask(alpha.id, "Kept");
  const auto now = Timestamp::Date(std::chrono::system_clock::now());
  // The two ages lie on either side of the limit: 30 days and one second is past it, 29 days is
  // not.
  trashTask(expired, now - days(30) - seconds(1));
  trashTask(kept, now - days(29));

  // The variable counts by being present, even with an empty value, and the purge then removes
  // nothing. It has to be erased before the second call can delete the expired task.
  application_.env()["XCTestConfigurationFilePath"] = "";
  finish(model().trash().purgeExpired());
  EXPECT_TRUE(exists(expired.id));

  application_.env().erase("XCTestConfigurationFilePath");
  finish(model().trash().purgeExpired());
  EXPECT_FALSE(exists(expired.id));
  EXPECT_TRUE(exists(kept.id));
}

TEST_F(TrashTest, RestoringAProjectNamesAFolderThatWasTaken) {
  const std::string taken =
      "Restored, but its folder is now linked to another project \u2014 re-point it in Project settings.";
  const Project linked = createProject("Linked", "LI", "/r/x");
  const Project free = createProject("Free", "FR", "/r/y");
  const Project bare = createProject("Bare", "BA");
  for (const Project& p : {linked, free, bare}) writer_->softDeleteProject(p.id, "human");
  // Thief takes /r/x while Linked is in the trash. Free's /r/y stays unclaimed and Bare never had
  // a folder, which gives the three outcomes below.
  createProject("Thief", "TH", "/r/x");

  QSignalSpy restored(&model(), &AppModel::projectRestored);
  // The text reports the lost folder, not a failed restore: Linked comes back with no repoPath,
  // while Free keeps its own.
  EXPECT_EQ(finish(model().trash().restoreProject(linked.id)), taken);
  EXPECT_EQ(finish(model().trash().restoreProject(free.id)), std::nullopt);
  EXPECT_EQ(finish(model().trash().restoreProject(bare.id)), std::nullopt);
  const auto folderOf = [&](const std::string& id) {
    return database_->read([&](SQLite::Database& db) { return Queries::project(db, id)->repoPath; });
  };
  EXPECT_EQ(folderOf(linked.id), std::nullopt);
  EXPECT_EQ(folderOf(free.id), "/r/y");

  // The sheet's entry point reports through a signal.
  writer_->softDeleteProject(free.id, "human");
  model().restoreTrashProject(QString::fromStdString(free.id));
  ASSERT_TRUE(waitUntil([&] { return restored.count() == 1; }));
  // An empty string in the signal stands for a restore with nothing to report, as nullopt does in
  // the direct call.
  EXPECT_EQ(restored.at(0).at(0).toString(), QString());
}

}  // namespace
}  // namespace tarnwick::test
