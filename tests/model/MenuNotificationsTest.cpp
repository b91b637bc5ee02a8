// Menu-bar lists and agents' notifications on a real database.
#include "ServicesFixture.h"
#include "core/WriterInputs.h"
#include "model/TaskCreation.h"
#include "model/NewProjectOutcome.h"
#include "model/MenuLists.h"
#include "data/Enums.h"
#include "model/ProjectEdits.h"

namespace tarnwick {
namespace {

class MenuNotificationsTest : public test::ServicesTest {
 protected:
  Project project(const std::string& name, const std::string& prefix) {
    return writer_.createProject(name, std::nullopt, prefix, "human").project;
  }
  // Numbering starts at 1 in a new project, so element `i` of the result is task number `i + 1`:
  // `all[2]` is TW-3.
  std::vector<Task> tasks(const Project& p, int count) {
    std::vector<TaskInput> items;
    for (int i = 1; i <= count; ++i) items.emplace_back("Task " + std::to_string(i));
    return writer_.addTasks(p.id, items, "human");
  }
  // Only the status is set in the update. The actor decides whether the change counts as an
  // agent's work or the person's.
  void setStatus(const Task& task, TaskStatus status, const std::string& actor) {
    TaskUpdate update;
    update.status = status;
    writer_.updateTask(task.id, update, actor);
  }
};

TEST_F(MenuNotificationsTest, ArchivedProjectsTaskKeepsItsNumberWithoutPrefixNameOrHue) {
  const Project open = project("Open", "OP");
  const Project archived = project("Old", "OL");
  auto archivedTasks = tasks(archived, 2);
  // The task is started before its project is archived, so it is still in progress when the menu
  // lists are read.
  setStatus(archivedTasks[1], TaskStatus::inProgress, "human");
  writer_.archiveProject(archived.id, "human");

  auto openTasks = tasks(open, 2);
  TaskUpdate byPerson;
  byPerson.status = TaskStatus::inProgress;
  byPerson.assignee = TriState<std::string>::set("human");
  writer_.updateTask(openTasks[0].id, byPerson, "human");
  // The copy keeps the in-progress status, so the two tasks differ only in assignee and actor.
  TaskUpdate byAgent = byPerson;
  byAgent.assignee = TriState<std::string>::set("codex");
  writer_.updateTask(openTasks[1].id, byAgent, "codex");

  ASSERT_TRUE(finish(model().menus().refresh()));
  std::map<std::string, MenuTaskVM> rows;
  for (const auto& row : model().menus().inProgress()) rows[row.key] = row;
  ASSERT_EQ(rows.size(), 3u);
  // Looking up a missing key with `[]` would add an empty row, so its presence is asserted first.
  ASSERT_TRUE(rows.count("?-2"));
  EXPECT_EQ(rows["?-2"].projectName, "");
  EXPECT_EQ(rows["?-2"].hueHex, "6A717C");
  EXPECT_EQ(rows["OP-1"].hueHex, "6A717C") << "the person is not an agent";
  EXPECT_EQ(rows["OP-2"].hueHex.front(), '#');
  EXPECT_EQ(rows["OP-2"].projectName, "Open");
  ASSERT_EQ(model().menus().projects().size(), 1u);
  EXPECT_EQ(model().menus().projects()[0].id, open.id);
  // No project was chosen for quick add here. After the refresh it is the one that isn't archived.
  EXPECT_EQ(model().creation().lastQuickAddProjectID(), open.id);
}

TEST_F(MenuNotificationsTest, ARightToLeftAgentNameStaysInsideItsIsolate) {
  QSettings().setValue("notificationsEnabled", true);
  const Project p = project("Tarnwick", "TW");
  auto all = tasks(p, 2);
  // U+202E forces the text after it to run right to left. The isolate, U+2068 to U+2069, keeps
  // that effect within the name, so "completed TW-2" still reads normally.
  writer_.renameAgent("claude_code", "\u202Eevil");
  // This first check sets the starting point. Without it the completion below would be taken as
  // old and not posted.
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  setStatus(all[1], TaskStatus::done, "claude_code");
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  ASSERT_EQ(notifications_.posted.size(), 1u);
  EXPECT_EQ(notifications_.posted[0].body, QString::fromUtf8("\u2068\u202Eevil\u2069 completed TW-2"));
}

TEST_F(MenuNotificationsTest, AgentCompletionsNotifyOnceInTwentiesAndNeverWhileActive) {
  QSettings().setValue("notificationsEnabled", true);
  const Project p = project("Tarnwick", "TW");
  auto all = tasks(p, 30);
  setStatus(all[0], TaskStatus::done, "claude_code");

  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  EXPECT_TRUE(notifications_.posted.empty()) << "the first check only primes";

  setStatus(all[1], TaskStatus::inProgress, "claude_code");  // started: no notification
  setStatus(all[2], TaskStatus::done, "claude_code");
  setStatus(all[3], TaskStatus::done, "human");
  // The commit concerns task number 5, which is `all[4]`. Neither it nor the person's own
  // completion is announced, so TW-3 is the only one left.
  ASSERT_TRUE(writer_.recordGitCommit(p.id, 5, "abcdef1234", "fix TW-5", "2026-01-01T00:00:00Z", true));
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  ASSERT_EQ(notifications_.posted.size(), 1u);
  EXPECT_EQ(notifications_.posted[0].title, "Tarnwick");
  // The agent's name is a directional isolate inside our sentence.
  EXPECT_EQ(notifications_.posted[0].body, "\u2068Claude Code\u2069 completed TW-3");

  notifications_.posted.clear();
  // Indexes 5 to 29 are 25 completions. One check posts at most 20, and the next picks up the
  // remaining 5 instead of dropping them.
  for (int i = 5; i < 30; ++i) setStatus(all[i], TaskStatus::done, "codex");
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  EXPECT_EQ(notifications_.posted.size(), 20u);
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  EXPECT_EQ(notifications_.posted.size(), 25u);

  application_.setActive(true);
  const auto more = tasks(p, 1);
  setStatus(more[0], TaskStatus::done, "cursor");
  // The check made while the application is active still moves past this completion, so the later
  // check has nothing to post.
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  application_.setActive(false);
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  EXPECT_EQ(notifications_.posted.size(), 25u) << "seen while in front, never posted later";
}

// The setting isn't turned on here, so the check ends without even priming.
TEST_F(MenuNotificationsTest, SwitchedOffReadsNothing) {
  ASSERT_TRUE(finish(model().menus().checkAgentNotifications()));
  EXPECT_FALSE(model().menus().notificationsPrimed());
}

}  // namespace
}  // namespace tarnwick
