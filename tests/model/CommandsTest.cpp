// The command table and performing commands on the model.
#include <QTest>
#include <SQLiteCpp/Database.h>

#include "model/CommandRegistry.h"
#include "model/ActionsFixture.h"
#include "model/Navigation.h"
#include "model/NewProjectOutcome.h"
#include "loading/TaskDetailVM.h"
#include "model/PlanSelection.h"
#include "model/BoardTab.h"
#include "data/Enums.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Checks the command table entry by entry, then performs commands through CommandRegistry and
// looks at what they changed. Commands that only change what is shown have taken effect when
// perform returns, so they are checked at once. Marking a task done writes to the database after
// perform has returned, so its result is waited for. The fixture's folder chooser records the
// titles it was asked with, which shows how far the new project command got.
class CommandsTest : public ActionsFixture {};

TEST_F(CommandsTest, TheTableListsSixteenCommandsInOrderWithTheirTitlesAndKeys) {
  const std::vector<std::tuple<std::string, std::string, QKeySequence>> expected{
      {"board", "Board", QKeySequence(Qt::CTRL | Qt::Key_1)},
      {"list", "List", QKeySequence(Qt::CTRL | Qt::Key_2)},
      {"plans", "Plans", QKeySequence(Qt::CTRL | Qt::Key_3)},
      {"bugs", "Bugs", QKeySequence(Qt::CTRL | Qt::Key_4)},
      {"toggleInspector", "Toggle inspector", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I)},
      {"backlog", "Backlog", QKeySequence(Qt::CTRL | Qt::Key_B)},
      {"back", "Back", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
      {"markDone", "Mark done", QKeySequence(Qt::CTRL | Qt::Key_Return)},
      {"moveLeft", "Move card left", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left)},
      {"moveRight", "Move card right", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)},
      {"newTask", "New task", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"newBug", "New bug", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
      {"newProject", "New project\u2026", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
      {"copyProjectPath", "Copy project path", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
      {"copyPrompt", "Copy as prompt", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
      {"search", "Search", QKeySequence(Qt::CTRL | Qt::Key_K)},
  };
  ASSERT_EQ(CommandIDs::all().size(), expected.size());
  ASSERT_EQ(CommandRegistry::all().size(), expected.size());
  // The order is part of the check: ids are compared position by position with the list above.
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [raw, title, keys] = expected[i];
    const CommandID id = CommandIDs::all()[i];
    EXPECT_EQ(CommandIDs::raw(id), raw);
    // The raw name has to lead back to the same id, so no two commands can share one.
    EXPECT_EQ(CommandIDs::fromRaw(raw), id);
    // at() throws for an id that is not in the table. With the sizes equal as well, the table
    // holds these commands and no others.
    const Command& command = CommandRegistry::all().at(id);
    EXPECT_EQ(command.id, id);
    EXPECT_EQ(command.title.toStdString(), title);
    EXPECT_EQ(command.shortcut, keys) << raw;
  }
  EXPECT_EQ(CommandRegistry::hint(CommandID::newBug).toStdString(), "Ctrl+Shift+N");
  // Raw names are matched exactly: "Board" is not "board", and an empty name gives no command
  // instead of a default one.
  EXPECT_EQ(CommandIDs::fromRaw("Board"), std::nullopt);
  EXPECT_EQ(CommandIDs::fromRaw(""), std::nullopt);
}

TEST_F(CommandsTest, TogglesAndSearchActOnTheModelAtOnce) {
  AppModel& m = model();
  CommandRegistry::perform(CommandID::search, m);
  // Search opens the palette and does not toggle it, so a second run leaves it open.
  CommandRegistry::perform(CommandID::search, m);
  EXPECT_TRUE(m.paletteOpen());

  // Compared with the value found at the start, so the test holds whichever way the inspector
  // begins.
  const bool inspector = m.inspectorVisible();
  CommandRegistry::perform(CommandID::toggleInspector, m);
  EXPECT_NE(m.inspectorVisible(), inspector);
  CommandRegistry::perform(CommandID::toggleInspector, m);
  EXPECT_EQ(m.inspectorVisible(), inspector);
  CommandRegistry::perform(CommandID::backlog, m);
  EXPECT_TRUE(m.backlogOpen());

  CommandRegistry::perform(CommandID::newBug, m);
  EXPECT_EQ(m.navigation().createSheet(), AppModel::CreateKind::bug);
  CommandRegistry::perform(CommandID::plans, m);
  EXPECT_EQ(m.navigation().currentTab(), BoardTab::plans);
}

TEST_F(CommandsTest, BackClosesOnlyTheTaskDetail) {
  const Project demo = createProject("Demo", "TW");
  const Task task = addTask(demo.id, "First");
  show(demo.id);
  AppModel& m = model();
  m.navigation().select(BoardTab::plans);
  // The test creates no such plan; the selection is only held and compared afterwards.
  m.navigation().setOpenPlanSelection(PlanSelection{"plan-1", false});
  m.openTask(QString::fromStdString(task.id));
  m.setDetailPromptVisible(true);
  CommandRegistry::perform(CommandID::back, m);
  EXPECT_FALSE(m.navigation().openTaskID());
  EXPECT_FALSE(m.navigation().openDetail());
  // The prompt flag goes with the task. If it stayed, the next task opened would start with its
  // prompt showing.
  EXPECT_FALSE(m.detailPromptVisible());
  EXPECT_EQ(m.navigation().openPlanSelection(), (PlanSelection{"plan-1", false}));
  EXPECT_EQ(m.navigation().currentTab(), BoardTab::plans);
}

TEST_F(CommandsTest, AsynchronousCommandsReturnBeforeTheirWork) {
  const Project demo = createProject("Demo", "TW");
  const Task task = addTask(demo.id, "First");
  show(demo.id);
  // No task is open here, so the command has to work on the selected card.
  model().navigation().setSelectedCardID(task.id);
  // Another connection holds the write lock, so the work cannot be done
  // while perform runs: if perform waited for it, it would not return.
  SQLite::Database holder((supportDir() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
  // Lets this connection wait up to five seconds for the lock, should a write be under way,
  // instead of failing at once as busy.
  holder.setBusyTimeout(5000);
  // IMMEDIATE takes the write lock now. A plain BEGIN would take none until its first write and
  // hold nobody back.
  holder.exec("BEGIN IMMEDIATE");
  CommandRegistry::perform(CommandID::markDone, model());
  // Reading is still possible beside the held lock, and the status shows that the write has not
  // happened.
  EXPECT_EQ(row(task.id).status, TaskStatus::todo);
  // Lets the waiting write through; it has to succeed now without the command being performed
  // again.
  holder.exec("COMMIT");
  EXPECT_TRUE(waitUntil([&] { return row(task.id).status == TaskStatus::done; }));
}

TEST_F(CommandsTest, NewProjectCreatesNothingWhenCancelledOrWithoutADatabase) {
  chooser_.folder = dir_.path() / "repo";
  auto bare = makeModelWithoutDatabase();
  CommandRegistry::perform(CommandID::newProject, *bare);
  // The chooser had a folder ready to give, so no title means that it was never asked.
  EXPECT_TRUE(chooser_.titles.empty());
  // An empty answer is the user's cancel: the chooser is asked once, and no project becomes
  // selected afterwards.
  chooser_.folder.reset();
  CommandRegistry::perform(CommandID::newProject, model());
  EXPECT_EQ(chooser_.titles.size(), 1u);
  EXPECT_TRUE(quietFor(50, [&] { return model().navigation().selectedProjectID().has_value(); }));
}

}  // namespace
}  // namespace tarnwick::test
