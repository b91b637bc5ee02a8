// Undoable task actions on a real database and a real undo stack.
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Queries.h"
#include "model/ActionsFixture.h"
#include "model/Navigation.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "loading/TaskDetailVM.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"

namespace tarnwick::test {
namespace {

class ActionsUndoTest : public ActionsFixture {
 protected:
  void SetUp() override {
    project_ = createProject("Demo", "TW");
    first_ = addTask(project_.id, "First");  // TW-1, todo, sort order 1
    show(project_.id);
  }
  Project project_;
  Task first_;
};

// Undo and redo return before their write is stored, so each is followed by a wait on the row's
// status. The sort order is then read without a second wait, which relies on both values being
// stored together.
TEST_F(ActionsUndoTest, MoveRegistersAnUndoThatAlternatesWithRedo) {
  finish(model().actions().moveTask(first_.id, TaskStatus::inProgress, 2.5));
  EXPECT_EQ(row(first_.id).status, TaskStatus::inProgress);
  EXPECT_DOUBLE_EQ(row(first_.id).sortOrder, 2.5);
  ASSERT_EQ(undo_.count(), 1);
  EXPECT_EQ(undo_.undoText().toStdString(), "Move TW-1");

  for (int round = 0; round < 2; ++round) {
    undo_.undo();
    ASSERT_TRUE(waitUntil([&] { return row(first_.id).status == TaskStatus::todo; }));
    EXPECT_DOUBLE_EQ(row(first_.id).sortOrder, 1.0);
    EXPECT_EQ(undo_.redoText().toStdString(), "Move TW-1");
    undo_.redo();
    ASSERT_TRUE(waitUntil([&] { return row(first_.id).status == TaskStatus::inProgress; }));
    EXPECT_DOUBLE_EQ(row(first_.id).sortOrder, 2.5);
  }
  // Undo and redo run the stored writes; they never add steps of their own.
  EXPECT_EQ(undo_.count(), 1);
}

// A step is registered for a change of status or priority, not for a new place in the same column.
// The new sort order is still stored.
TEST_F(ActionsUndoTest, MoveWithinTheColumnAndTheSamePriorityRegisterNothing) {
  finish(model().actions().moveTask(first_.id, TaskStatus::todo, 7.0));
  EXPECT_DOUBLE_EQ(row(first_.id).sortOrder, 7.0);
  // Tasks from addTask have priority 2 by default, so this asks for the value already there and
  // the count stays 0. The later call with 0 is a real change and adds the first step.
  finish(model().actions().setPriority(first_.id, 2));
  EXPECT_EQ(undo_.count(), 0);

  finish(model().actions().setPriority(first_.id, 0));
  EXPECT_EQ(row(first_.id).priority, 0);
  ASSERT_EQ(undo_.count(), 1);
  EXPECT_EQ(undo_.undoText().toStdString(), "Change priority of TW-1");
  undo_.undo();
  EXPECT_TRUE(waitUntil([&] { return row(first_.id).priority == 2; }));
}

TEST_F(ActionsUndoTest, BacklogCardMovesRegisterOnlyWhileItsDetailIsOpen) {
  const Task later = addTask(project_.id, "Later", TaskStatus::backlog);
  // The task was written past the model, so the board has to be read again before the move.
  finish(model().boardRefresh().refresh());
  finish(model().actions().moveTask(later.id, TaskStatus::todo, 1.0));
  EXPECT_EQ(row(later.id).status, TaskStatus::todo);
  EXPECT_EQ(undo_.count(), 0);

  const Task other = addTask(project_.id, "Other", TaskStatus::backlog);
  model().openTask(QString::fromStdString(other.id));
  // The detail loads after openTask returns. Moving before it is there would test the case without
  // a detail again.
  ASSERT_TRUE(waitUntil([&] { return model().navigation().openDetail().has_value(); }));
  finish(model().actions().moveTask(other.id, TaskStatus::todo, 1.0));
  ASSERT_EQ(undo_.count(), 1);
  undo_.undo();
  EXPECT_TRUE(waitUntil([&] { return row(other.id).status == TaskStatus::backlog; }));
}

TEST_F(ActionsUndoTest, KeyboardMovesStopAtTheOuterColumns) {
  const Task done = addTask(project_.id, "Shipped", TaskStatus::done);
  finish(model().boardRefresh().refresh());

  model().navigation().setSelectedCardID(done.id);
  finish(model().actions().moveOpenTask(+1));
  model().navigation().setSelectedCardID(first_.id);
  finish(model().actions().moveOpenTask(-1));
  EXPECT_EQ(row(done.id).status, TaskStatus::done);
  EXPECT_EQ(row(first_.id).status, TaskStatus::todo);
  EXPECT_EQ(undo_.count(), 0);

  // The first card is still selected, so the same action now moves it one column to the right, and
  // the selection follows it.
  finish(model().actions().moveOpenTask(+1));
  EXPECT_EQ(row(first_.id).status, TaskStatus::inProgress);
  EXPECT_DOUBLE_EQ(row(first_.id).sortOrder, 1.0);
  EXPECT_EQ(model().navigation().selectedCardID(), first_.id);
  EXPECT_EQ(undo_.undoText().toStdString(), "Move TW-1");
}

TEST_F(ActionsUndoTest, ALockedDatabaseRaisesTheBusyBannerUntilTheNextGoodMove) {
  SQLite::Database blocker((supportDir() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
  blocker.exec("BEGIN EXCLUSIVE");
  finish(model().actions().moveTask(first_.id, TaskStatus::inProgress, 1.0));
  // The lock is released before the checks, so that the second move can succeed.
  blocker.exec("ROLLBACK");
  EXPECT_TRUE(model().databaseBusy());
  EXPECT_EQ(row(first_.id).status, TaskStatus::todo);

  finish(model().actions().moveTask(first_.id, TaskStatus::inReview, 1.0));
  EXPECT_FALSE(model().databaseBusy());
  EXPECT_EQ(row(first_.id).status, TaskStatus::inReview);
}

// A step is named after the card's key while the card is on the loaded board, and after the raw
// task id otherwise.
TEST_F(ActionsUndoTest, DeleteAndArchiveRegisterUnderTheCardKeyOrTheId) {
  // This task only takes the number TW-2, so that the next one becomes TW-3.
  addTask(project_.id, "Second");
  const Task third = addTask(project_.id, "Third");
  finish(model().boardRefresh().refresh());

  finish(model().actions().deleteTask(third.id));
  EXPECT_TRUE(row(third.id).deletedAt.has_value());
  EXPECT_EQ(undo_.undoText().toStdString(), "Delete TW-3");
  undo_.undo();
  ASSERT_TRUE(waitUntil([&] { return !row(third.id).deletedAt; }));
  undo_.redo();
  ASSERT_TRUE(waitUntil([&] { return row(third.id).deletedAt.has_value(); }));

  // Off the board now: the step is named after the id.
  finish(model().boardRefresh().refresh());
  finish(model().actions().deleteTask(third.id));
  EXPECT_EQ(undo_.undoText().toStdString(), "Delete " + third.id);

  // A write the database refuses still leaves its step.
  finish(model().actions().archiveTask("no-such-task"));
  EXPECT_EQ(undo_.undoText().toStdString(), "Archive no-such-task");

  finish(model().actions().archiveTask(first_.id));
  EXPECT_TRUE(row(first_.id).archived);
  // This reverts the archive of the first task, the latest step, and not the refused one below it
  // on the stack.
  undo_.undo();
  EXPECT_TRUE(waitUntil([&] { return !row(first_.id).archived; }));
}

// Detaching the stack affects only the undo steps: the move is stored as usual, and the fixture's
// stack stays empty.
TEST_F(ActionsUndoTest, WithoutAStackTheActionsStillRun) {
  model().actions().setUndoManager(nullptr);
  finish(model().actions().moveTask(first_.id, TaskStatus::done, 1.0));
  EXPECT_EQ(row(first_.id).status, TaskStatus::done);
  EXPECT_EQ(undo_.count(), 0);
}

// Two actions between beginMacro and endMacro count as one step, and one undo reverts both.
TEST_F(ActionsUndoTest, StepsJoinAnOpenMacro) {
  undo_.beginMacro("Tidy");
  finish(model().actions().setPriority(first_.id, 1));
  finish(model().actions().moveTask(first_.id, TaskStatus::inProgress, 1.0));
  undo_.endMacro();
  ASSERT_EQ(undo_.count(), 1);
  undo_.undo();
  EXPECT_TRUE(waitUntil([&] { return row(first_.id).status == TaskStatus::todo && row(first_.id).priority == 2; }));
}

// Covers both ways of choosing the task: by the selected card when no detail is open, then by the
// open detail. A selected card stays selected, while an open detail is closed together with its
// prompt.
TEST_F(ActionsUndoTest, MarkOpenDoneClosesTheDetailAndKeepsASelectedCard) {
  model().navigation().setSelectedCardID(first_.id);
  finish(model().actions().markOpenDone());
  EXPECT_EQ(row(first_.id).status, TaskStatus::done);
  EXPECT_EQ(model().navigation().selectedCardID(), first_.id);

  const Task second = addTask(project_.id, "Second");
  // The second task is opened but never selected, so the action can find it only through the
  // detail.
  model().openTask(QString::fromStdString(second.id));
  ASSERT_TRUE(waitUntil([&] { return model().navigation().openDetail().has_value(); }));
  model().setDetailPromptVisible(true);
  finish(model().actions().markOpenDone());
  EXPECT_EQ(row(second.id).status, TaskStatus::done);
  EXPECT_FALSE(model().navigation().openTaskID());
  EXPECT_FALSE(model().navigation().openDetail());
  EXPECT_FALSE(model().detailPromptVisible());
}

// The description goes to whichever task is open, while a criterion is checked by task id and
// text.
TEST_F(ActionsUndoTest, DescriptionAndCriteriaWriteToTheOpenTask) {
  const Task task = writer_->addTasks(project_.id, {TaskInput("Draft", {}, 2, TaskType::feature, TaskStatus::todo,
                                                              std::nullopt, std::nullopt, {"Has tests"})},
                                      "human")
                        .front();
  // With no task open the call must still finish, and it has nothing to write to.
  finish(model().actions().setOpenDescription("ignored: nothing open"));
  model().openTask(QString::fromStdString(task.id));
  // The spaces at both ends must survive, so the text is stored untrimmed.
  finish(model().actions().setOpenDescription("  Keep spaces "));
  EXPECT_EQ(row(task.id).description, "  Keep spaces ");
  // The stored text is "Has tests", so the match ignores case. The size check below shows that the
  // existing criterion was ticked and no second one added.
  finish(model().actions().checkCriterion(task.id, "HAS TESTS"));
  const auto criteria = database_->read([&](SQLite::Database& db) { return Queries::criteria(db, task.id); });
  ASSERT_EQ(criteria.size(), 1u);
  EXPECT_TRUE(criteria[0].done);
}

}  // namespace
}  // namespace tarnwick::test
