// The model's demo commands and the capture hooks, on a real database.
#include "model/ModelFixture.h"

#include "model/DemoProject.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewMetrics.h"
#include "model/AgentSetup.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/bridge/KeyedListModel.h"
#include "model/BoardRefresh.h"
#include "model/DemoScenes.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

class AppModelDemoTest : public ModelTest {};

// The user's own project is selected before each load, so ending up on the demo project shows that
// the load itself moves the selection.
TEST_F(AppModelDemoTest, LoadingTwiceSeedsOnceAndShowsTheFirstDemoProject) {
  const std::string mine = project("Mine", "MINE");
  makeModel();
  model->navigation().setSelectedProjectID(mine);
  refreshed();

  ASSERT_TRUE(finished(model->demo().loadDemoProjects(), 30000));
  const auto norvel = DemoProject::existingId(*database);
  // Stops here when nothing was seeded, since the later checks compare against this id.
  ASSERT_TRUE(norvel);
  EXPECT_EQ(model->navigation().selectedProjectID(), norvel);
  ASSERT_TRUE(model->boardRefresh().loaded());
  EXPECT_EQ(model->boardRefresh().loaded()->project.name, "Norvel");
  EXPECT_EQ(model->overview().metrics(), std::nullopt);  // the board tab needs no figures

  // Moves to a project without any usage and waits for its figures, so the second load starts with
  // metrics that belong to another project.
  model->navigation().setSelectedProjectID(mine);
  model->navigation().select(BoardTab::overview);
  ASSERT_TRUE(waitUntil([&] { return model->overview().metrics().has_value(); }));
  ASSERT_TRUE(finished(model->demo().loadDemoProjects(), 30000));
  // The same id after the second load shows that the first seed was kept instead of being
  // replaced.
  EXPECT_EQ(DemoProject::existingId(*database), norvel);
  EXPECT_EQ(model->navigation().selectedProjectID(), norvel);
  // The figures were recomputed for the demo project: it has token usage.
  ASSERT_TRUE(model->overview().metrics());
  // "Mine" has no tasks and no usage, so a count above zero can only come from the demo project;
  // leftover figures would fail here.
  EXPECT_GT(model->overview().metrics()->kpis.tokens, 0);
}

TEST_F(AppModelDemoTest, RemovingClearsTheSelectionWhicheverProjectWasShown) {
  const std::string mine = project("Mine", "MINE");
  makeModel();
  ASSERT_TRUE(finished(model->demo().loadDemoProjects(), 30000));
  // Loading selected the demo project, so this switches away from it: removal has to work while
  // another project is on show.
  model->navigation().setSelectedProjectID(mine);
  ASSERT_TRUE(finished(model->demo().removeDemoProjects()));
  EXPECT_EQ(DemoProject::existingId(*database), std::nullopt);
  // The refresh picks the project to show: the only one left.
  ASSERT_TRUE(model->boardRefresh().loaded());
  EXPECT_EQ(model->boardRefresh().loaded()->project.id, mine);
}

// Each command still hands back something that finishes, so code waiting on it is not left hanging
// when there is no database.
TEST_F(AppModelDemoTest, WithoutADatabaseTheDemoCommandsDoNothing) {
  makeModel(false, false);
  EXPECT_TRUE(finished(model->demo().loadDemoProjects()));
  EXPECT_TRUE(finished(model->demo().removeDemoProjects()));
  EXPECT_TRUE(finished(model->demo().stageOpenTask("anything")));
  // Here not even the task id is recorded, unlike an unknown id with a database, which the next
  // test shows is kept.
  EXPECT_EQ(model->navigation().openTaskID(), std::nullopt);
  EXPECT_FALSE(model->boardRefresh().loaded());
}

TEST_F(AppModelDemoTest, CaptureOpenTaskFinishesWithTheDetailSet) {
  const std::string projectId = project("Mine", "MINE");
  const std::string taskId = task(projectId, "Open me");
  makeModel();
  // Switched on beforehand so that finding it off afterwards is the work of stageOpenTask and not
  // a default.
  model->setDetailPromptVisible(true);
  ASSERT_TRUE(finished(model->demo().stageOpenTask(taskId)));
  EXPECT_FALSE(model->detailPromptVisible());
  EXPECT_EQ(model->navigation().openTaskID(), taskId);
  // The detail is already there once the command has finished, so a capture needs no further
  // waiting.
  ASSERT_TRUE(model->navigation().openDetail());
  EXPECT_EQ(model->navigation().openDetail()->title, "Open me");

  // Runs while "Open me" is still open: the unknown id replaces the open task id, and the earlier
  // detail has to go rather than stay under the wrong id.
  ASSERT_TRUE(finished(model->demo().stageOpenTask("no-such-task")));
  EXPECT_EQ(model->navigation().openTaskID(), "no-such-task");
  EXPECT_FALSE(model->navigation().openDetail());
}

TEST_F(AppModelDemoTest, CaptureConnectStagesTheSheet) {
  makeModel();
  // Leaves old values in the message, the notes and the highlight, so the empty values checked
  // below prove that staging resets all three.
  model->agentSetup().setTestMessage("Testing…");
  model->agentSetup().setNotes({{"cursor", "old note"}});
  model->agentSetup().setHighlightID("codex");
  model->demo().stageConnect({}, std::nullopt);
  EXPECT_TRUE(model->connectOpen());
  EXPECT_EQ(model->agentSetup().testMessage(), std::nullopt);
  EXPECT_TRUE(model->agentSetup().notes().empty());
  EXPECT_EQ(model->agentSetup().highlightID(), std::nullopt);
  const auto rows = model->agentSetup().rows();
  // With no states passed in there are still four rows, one per agent, and each falls back to
  // idle.
  ASSERT_EQ(rows.size(), 4u);
  for (const AgentConnectRowVM& row : rows) EXPECT_EQ(row.state, ConnectState::idle()) << row.id;

  // Names three of the four agents; claude_desktop is left out on purpose and has to come back as
  // idle in the map below.
  model->demo().stageConnect({{AgentKind::claudeCode, ConnectState::done()},
                              {AgentKind::cursor, ConnectState::busy()},
                              {AgentKind::codex, ConnectState::done()}},
                             AgentKind::codex);
  EXPECT_EQ(model->agentSetup().highlightID(), "codex");
  const std::map<std::string, ConnectState> expected = {{"claude_code", ConnectState::done()},
                                                        {"cursor", ConnectState::busy()},
                                                        {"codex", ConnectState::done()},
                                                        {"claude_desktop", ConnectState::idle()}};
  EXPECT_EQ(model->agentSetup().states(), expected);
}

}  // namespace
}  // namespace tarnwick::test
