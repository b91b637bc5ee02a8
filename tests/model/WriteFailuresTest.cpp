// Every write the person asks for that does not happen says why in the one
// notice banner: writes refused by the database file, and writes asked for
// while no database is open at all.
#include <functional>

#include "model/ModelFixture.h"
#include "model/Trash.h"
#include "model/WriteFailure.h"
#include "model/Navigation.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "model/Notices.h"
#include "model/UsageTracking.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"
#include "model/BoardRefresh.h"
#include "model/DataTransfer.h"
#include "model/DemoScenes.h"
#include "model/ProjectEdits.h"
#include "model/TaskCreation.h"

namespace tarnwick::test {
namespace {

// The text a refused write reports: SQLite's own message of a RAISE.
const std::string refusal = "this file takes no more writes";
const std::string refusedNotice = "Couldn\u2019t save your change: this file takes no more writes.";

class WriteFailuresTest : public ModelTest {
 protected:
  // From here on every insert, update and delete on the tables the person's
  // actions touch fails inside SQLite, as it does on a damaged file; reads
  // go on working.
  void refuseWrites() {
    std::string sql;
    for (const char* table : {"projects", "tasks", "activity", "settings", "agents", "task_criteria"}) {
      for (const char* operation : {"INSERT", "UPDATE", "DELETE"}) {
        sql += std::string("CREATE TRIGGER refuse_") + table + "_" + operation + " BEFORE " + operation + " ON " +
               table + " BEGIN SELECT RAISE(ABORT, '" + refusal + "'); END;";
      }
    }
    plainSQL(sql);
  }

  std::string noticeText() const { return model->notices().notice().value_or(""); }

  template <class T>
  bool done(QFuture<T> future) {
    return waitUntil([&] { return future.isFinished(); });
  }
};

TEST_F(WriteFailuresTest, EachRefusedWriteShowsItsReasonInTheNotice) {
  const std::string alpha = project("Alpha", "AL");
  const std::string first = task(alpha, "First task");
  const std::string trashed = task(alpha, "Trashed task");
  writer->softDeleteTask(trashed, "human");
  const std::string gone = project("Gone", "GO");
  writer->softDeleteProject(gone, "human");
  TaskInput withCriterion("Checked task");
  withCriterion.criteria = {"It works"};
  const std::string checked = writer->addTasks(alpha, {withCriterion}, "human").front().id;
  makeModel();
  model->navigation().setSelectedProjectID(alpha);
  refreshed();
  refuseWrites();

  struct Case {
    const char* name;
    std::function<QFuture<void>()> act;
  };
  const std::vector<Case> cases = {
      {"move", [&] { return model->actions().moveTask(first, TaskStatus::inProgress, 1.0); }},
      {"priority", [&] { return model->actions().setPriority(first, 0); }},
      {"archive", [&] { return model->actions().archiveTask(first); }},
      {"delete", [&] { return model->actions().deleteTask(first); }},
      {"mark done", [&] { return model->actions().markDone(first); }},
      {"tick a criterion", [&] { return model->actions().checkCriterion(checked, "It works"); }},
      {"rename project", [&] { return model->projects().rename(alpha, "Alpha two"); }},
      {"create project", [&] { return QFuture<void>(model->projects().create("Beta", std::nullopt)); }},
      {"quick add",
       [&] { return QFuture<void>(model->creation().quickCreate(alpha, TaskCreation::Kind::task, "Quick")); }},
      {"restore a trashed task", [&] { return model->trash().restoreTask(trashed); }},
      {"purge a trashed task", [&] { return model->trash().purgeTask(trashed); }},
      {"restore a project", [&] { return QFuture<void>(model->trash().restoreProject(gone)); }},
      {"import checklist", [&] { return QFuture<void>(model->dataTransfer().importTodos("- [ ] Imported\n")); }},
      {"usage tracking", [&] { return model->usage().setTracking(true); }},
      {"load the demo", [&] { return model->demo().loadDemoProjects(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model->notices().show("before");
    ASSERT_TRUE(done(c.act()));
    EXPECT_EQ(noticeText(), refusedNotice);
  }
  // Nothing was written after all.
  refreshed();
  ASSERT_TRUE(model->boardRefresh().loaded());
  EXPECT_EQ(model->boardRefresh().loaded()->project.name, "Alpha");
  EXPECT_TRUE(boardHolds("First task"));
  EXPECT_FALSE(boardHolds("Quick"));
  EXPECT_FALSE(model->databaseBusy());
}

TEST_F(WriteFailuresTest, RefusedWritesKeepSheetsOpenAndClaimNoSuccess) {
  const std::string alpha = project("Alpha", "AL");
  task(alpha, "First task");
  makeModel();
  model->navigation().setSelectedProjectID(alpha);
  refreshed();
  refuseWrites();

  // The bug sheet stays up with what was typed.
  model->navigation().setCreateSheet(AppModel::CreateKind::bug);
  ASSERT_TRUE(done(model->creation().createBug("Crash on save", BugSeverity::high, "It fell over", 1)));
  EXPECT_EQ(model->navigation().createSheet(), AppModel::CreateKind::bug);
  EXPECT_EQ(noticeText(), refusedNotice);

  // Archiving from the project settings sheet keeps the sheet and the project.
  model->notices().show("before");
  model->setProjectSettingsOpen(true);
  ASSERT_TRUE(done(model->projects().archiveCurrent()));
  EXPECT_TRUE(model->projectSettingsOpen());
  EXPECT_EQ(model->navigation().selectedProjectID(), alpha);
  EXPECT_EQ(noticeText(), refusedNotice);

  // The prefix field's refusal reaches the banner as well as the sheet.
  model->notices().show("before");
  ASSERT_TRUE(done(model->projects().changeCurrentPrefix("NEW")));
  model->submitProjectPrefix("NEW");
  EXPECT_TRUE(waitUntil([&] { return noticeText() == refusedNotice; }));

  // Removing a project that stays is not reported as removed.
  model->notices().show("before");
  ASSERT_TRUE(done(model->projects().remove(alpha)));
  EXPECT_EQ(noticeText(), refusedNotice);
  refreshed();
  ASSERT_TRUE(model->boardRefresh().loaded());
  EXPECT_EQ(model->boardRefresh().loaded()->project.id, alpha);
}

TEST_F(WriteFailuresTest, WithoutADatabaseEveryWriteTellsWhy) {
  makeModel(false, false);
  const std::string why =
      "This database needs a newer Tarnwick (schema v12; this build supports v9). Update Tarnwick to keep using it.";
  model->notices().setDatabaseProblem(why);
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"create project", [&] { model->projects().create("Alpha", std::nullopt); }},
      {"new project", [&] { model->newProject(); }},
      {"load the demo", [&] { model->demo().loadDemoProjects(); }},
      {"quick add", [&] { model->creation().quickCreate("p", TaskCreation::Kind::task, "Quick"); }},
      {"bug", [&] { model->creation().createBug("Crash", BugSeverity::high, "", 2); }},
      {"import checklist", [&] { model->dataTransfer().importTodos("- [ ] One\n"); }},
  };
  for (const auto& [name, act] : cases) {
    SCOPED_TRACE(name);
    model->notices().show("before");
    act();
    EXPECT_TRUE(waitUntil([&] { return noticeText() == why; }));
  }
  // Without a reason from start-up the notice still says what is missing.
  model->notices().setDatabaseProblem(std::nullopt);
  model->projects().create("Alpha", std::nullopt);
  EXPECT_EQ(noticeText(), "Tarnwick has no database open.");
}

TEST(WriteFailureText, ReasonsBecomeOneSentence) {
  EXPECT_EQ(WriteFailure::text("attempt to write a readonly database"),
            "Couldn\u2019t save your change: attempt to write a readonly database.");
  EXPECT_EQ(WriteFailure::text("No task TW-9 exists."), "Couldn\u2019t save your change: No task TW-9 exists.");
  EXPECT_EQ(WriteFailure::text(""), "Couldn\u2019t save your change: an unknown error.");
  EXPECT_EQ(WriteFailure::openFailure(TarnwickDatabaseError::schemaTooNew(12, 9)),
            "This database needs a newer Tarnwick (schema v12; this build supports v9). Update Tarnwick to keep "
            "using it.");
  EXPECT_EQ(WriteFailure::openFailure(std::runtime_error("file is not a database")),
            "Tarnwick couldn\u2019t open its database: file is not a database.");
}

}  // namespace
}  // namespace tarnwick::test
