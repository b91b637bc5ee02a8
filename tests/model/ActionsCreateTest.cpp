// Quick add, the new-bug sheet and image attachments.
#include <QRegularExpression>
#include <QSignalSpy>

#include "data/Queries.h"
#include "model/ActionsFixture.h"
#include "model/Navigation.h"
#include "model/TaskCreation.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"

namespace tarnwick::test {
namespace {

// Gives every test a fresh project and two direct reads of the store, so that results can be
// checked apart from what the model reports.
class ActionsCreateTest : public ActionsFixture {
 protected:
  void SetUp() override { project_ = createProject("Demo", "TW"); }
  std::optional<std::string> lastProjectSetting() { return writer_->setting("quickadd.last_project"); }
  std::vector<std::string> attachmentNames(const std::string& taskId) {
    // Sorting by name gives a steady order that does not depend on when the rows were inserted.
    return database_->read([&](SQLite::Database& db) {
      std::vector<std::string> names;
      SQLite::Statement query(db, "SELECT file_name FROM attachments WHERE task_id = ? ORDER BY file_name");
      query.bind(1, taskId);
      while (query.executeStep()) names.push_back(query.getColumn(0).getString());
      return names;
    });
  }
  Project project_;
};

using Kind = TaskCreation::Kind;

TEST_F(ActionsCreateTest, QuickAddFilesATaskInTheBacklogAndABugInTodo) {
  // The spy has to be attached before the first quick add, or the one signal expected at the end
  // would be missed.
  QSignalSpy remembered(&model(), &AppModel::lastQuickAddProjectIDChanged);
  // The title is trimmed on both sides, line break included. Priority 2 and type feature are
  // defaults, as the call passes neither.
  const auto taskId = finish(model().creation().quickCreate(project_.id, Kind::task, "  Write docs \n"));
  ASSERT_TRUE(taskId);
  const Task task = row(*taskId);
  EXPECT_EQ(task.status, TaskStatus::backlog);
  EXPECT_EQ(task.title, "Write docs");
  EXPECT_EQ(task.priority, 2);
  EXPECT_EQ(task.type, TaskType::feature);
  EXPECT_EQ(task.kind, TaskKind::task);
  EXPECT_EQ(lastProjectSetting(), project_.id);
  EXPECT_EQ(model().creation().lastQuickAddProjectID(), project_.id);

  const auto bugId = finish(model().creation().quickCreate(project_.id, Kind::bug, "Crash on save"));
  ASSERT_TRUE(bugId);
  EXPECT_EQ(row(*bugId).status, TaskStatus::todo);
  EXPECT_EQ(row(*bugId).kind, TaskKind::bug);
  EXPECT_EQ(row(*bugId).severity, BugSeverity::medium);
  // The same project twice: QML hears of it once.
  EXPECT_EQ(remembered.count(), 1);
  EXPECT_EQ(model().lastQuickAddProjectIDText().toStdString(), project_.id);
}

TEST_F(ActionsCreateTest, BlankTitlesCreateNothingAndRefusedProjectsAreStillRemembered) {
  // A blank title stops before the project is remembered, so both the stored setting and the
  // model's value stay empty.
  EXPECT_EQ(finish(model().creation().quickCreate(project_.id, Kind::task, " \n ")), std::nullopt);
  EXPECT_EQ(lastProjectSetting(), std::nullopt);
  EXPECT_EQ(model().creation().lastQuickAddProjectID(), std::nullopt);

  // Here the title is fine and only the project is unknown, so the id is remembered although no
  // task comes of it.
  EXPECT_EQ(finish(model().creation().quickCreate("no-such-project", Kind::task, "Lost")), std::nullopt);
  EXPECT_EQ(lastProjectSetting(), "no-such-project");
  EXPECT_EQ(model().creation().lastQuickAddProjectID(), "no-such-project");
}

TEST_F(ActionsCreateTest, AttachmentsAreNewFilesWhoseRowsHoldOnlyTheName) {
  const Task task = addTask(project_.id, "Screenshot");
  // The length is explicit: 8 signature bytes plus the 6 of "pixels" make 14, without the closing
  // zero.
  const QByteArray png("\x89PNG\r\n\x1a\npixels", 14);
  // The same bytes are attached twice on purpose: each call must make a file of its own and never
  // reuse the first.
  finish(model().creation().attachImage(png, task.id));
  finish(model().creation().attachImage(png, task.id));

  const std::vector<std::string> names = attachmentNames(task.id);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  const QRegularExpression upperUuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$");
  for (const std::string& name : names) {
    EXPECT_TRUE(upperUuid.match(QString::fromStdString(name)).hasMatch()) << name;
    EXPECT_EQ(readFile(supportDir() / "attachments" / task.id / name), png.toStdString());
  }
}

TEST_F(ActionsCreateTest, AnIdThatIsNotAPlainNameWritesNothing) {
  // Each id would be used as a folder name under attachments. "../x" would climb out and end at
  // supportDir()/x, which is the path checked below.
  for (const std::string id : {"../x", "", ".", "..", "a/b"}) {
    finish(model().creation().attachImage(QByteArray("png"), id));
  }
  EXPECT_FALSE(std::filesystem::exists(supportDir() / "x"));
  // Not even the parent folder may appear, so the id has to be checked before any folder is
  // created.
  EXPECT_FALSE(std::filesystem::exists(supportDir() / "attachments"));
}

TEST_F(ActionsCreateTest, CreateBugStoresDetailsAsTheActualResultAndClosesTheSheet) {
  show(project_.id);
  // The sheet is opened first, so that finding it closed below proves that creating a bug closed
  // it.
  model().navigation().setCreateSheet(AppModel::CreateKind::bug);
  finish(model().creation().createBug("  Blank details ", BugSeverity::high, ""));
  finish(model().creation().createBug("Details", BugSeverity::low, "  It fails  "));
  EXPECT_FALSE(model().navigation().createSheet());

  const auto bugs = database_->read([&](SQLite::Database& db) { return Queries::openBugs(db, project_.id); });
  ASSERT_EQ(bugs.size(), 2u);
  // The bugs are told apart by title, so the order of the query doesn't matter. Titles are
  // trimmed, but details keep their spaces, and empty details are stored as no value.
  for (const Task& bug : bugs) {
    if (bug.title == "Blank details") {
      EXPECT_EQ(bug.actual, std::nullopt);
      EXPECT_EQ(bug.severity, BugSeverity::high);
    } else {
      EXPECT_EQ(bug.title, "Details");
      EXPECT_EQ(bug.actual, "  It fails  ");
    }
  }
}

TEST_F(ActionsCreateTest, TheBugSheetEntryStoresSeverityAndPriority) {
  show(project_.id);
  model().navigation().setCreateSheet(AppModel::CreateKind::bug);
  // This entry takes the severity as text, and the call is not passed to finish(). The test
  // therefore polls, first for the closed sheet and then for the stored row, before it reads the
  // bug.
  model().createBugText("Crash", "critical", "", 1);
  waitUntil([&] { return !model().navigation().createSheet(); });
  waitUntil([&] {
    return !database_->read([&](SQLite::Database& db) { return Queries::openBugs(db, project_.id); }).empty();
  });
  const auto bugs = database_->read([&](SQLite::Database& db) { return Queries::openBugs(db, project_.id); });
  ASSERT_EQ(bugs.size(), 1u);
  EXPECT_EQ(bugs[0].severity, BugSeverity::critical);
  EXPECT_EQ(bugs[0].priority, 1);
}

}  // namespace
}  // namespace tarnwick::test
