// The model's demo commands and the capture hooks, on a real database.
#include "model/ModelFixture.h"

#include "model/DemoProject.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewMetrics.h"
#include "model/AgentSetup.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

class AppModelDemoTest : public ModelTest {};

TEST_F(AppModelDemoTest, LoadingTwiceSeedsOnceAndShowsTheFirstDemoProject) {
  const std::string mine = project("Mine", "MINE");
  makeModel();
  model->setSelectedProjectID(mine);
  refreshed();

  ASSERT_TRUE(finished(model->loadDemoProject(), 30000));
  const auto norvel = DemoProject::existingId(*database);
  ASSERT_TRUE(norvel);
  EXPECT_EQ(model->selectedProjectID(), norvel);
  ASSERT_TRUE(model->loaded());
  EXPECT_EQ(model->loaded()->project.name, "Norvel");
  EXPECT_EQ(model->overviewMetrics(), std::nullopt);  // the board tab needs no figures

  model->setSelectedProjectID(mine);
  model->select(BoardTab::overview);
  ASSERT_TRUE(waitUntil([&] { return model->overviewMetrics().has_value(); }));
  ASSERT_TRUE(finished(model->loadDemoProject(), 30000));
  EXPECT_EQ(DemoProject::existingId(*database), norvel);
  EXPECT_EQ(model->selectedProjectID(), norvel);
  // The figures were recomputed for the demo project: it has token usage.
  ASSERT_TRUE(model->overviewMetrics());
  EXPECT_GT(model->overviewMetrics()->kpis.tokens, 0);
}

TEST_F(AppModelDemoTest, RemovingClearsTheSelectionWhicheverProjectWasShown) {
  const std::string mine = project("Mine", "MINE");
  makeModel();
  ASSERT_TRUE(finished(model->loadDemoProject(), 30000));
  model->setSelectedProjectID(mine);
  ASSERT_TRUE(finished(model->removeDemoProject()));
  EXPECT_EQ(DemoProject::existingId(*database), std::nullopt);
  // The refresh picks the project to show: the only one left.
  ASSERT_TRUE(model->loaded());
  EXPECT_EQ(model->loaded()->project.id, mine);
}

TEST_F(AppModelDemoTest, WithoutADatabaseTheDemoCommandsDoNothing) {
  makeModel(false, false);
  EXPECT_TRUE(finished(model->loadDemoProject()));
  EXPECT_TRUE(finished(model->removeDemoProject()));
  EXPECT_TRUE(finished(model->captureOpenTask("anything")));
  EXPECT_EQ(model->openTaskID(), std::nullopt);
  EXPECT_FALSE(model->loaded());
}

TEST_F(AppModelDemoTest, CaptureOpenTaskFinishesWithTheDetailSet) {
  const std::string projectId = project("Mine", "MINE");
  const std::string taskId = task(projectId, "Open me");
  makeModel();
  model->setDetailPromptVisible(true);
  ASSERT_TRUE(finished(model->captureOpenTask(taskId)));
  EXPECT_FALSE(model->detailPromptVisible());
  EXPECT_EQ(model->openTaskID(), taskId);
  ASSERT_TRUE(model->openDetail());
  EXPECT_EQ(model->openDetail()->title, "Open me");

  ASSERT_TRUE(finished(model->captureOpenTask("no-such-task")));
  EXPECT_EQ(model->openTaskID(), "no-such-task");
  EXPECT_FALSE(model->openDetail());
}

TEST_F(AppModelDemoTest, CaptureConnectStagesTheSheet) {
  makeModel();
  model->agentSetup().setTestMessage("Testing…");
  model->agentSetup().setNotes({{"cursor", "old note"}});
  model->agentSetup().setHighlightID("codex");
  model->captureConnect({}, std::nullopt);
  EXPECT_TRUE(model->connectOpen());
  EXPECT_EQ(model->connectTestMessage(), std::nullopt);
  EXPECT_TRUE(model->connectNotes().empty());
  EXPECT_EQ(model->connectHighlightID(), std::nullopt);
  const auto rows = model->connectRows();
  ASSERT_EQ(rows.size(), 4u);
  for (const AgentConnectRowVM& row : rows) EXPECT_EQ(row.state, ConnectState::idle()) << row.id;

  model->captureConnect({{AgentKind::claudeCode, ConnectState::done()},
                         {AgentKind::cursor, ConnectState::busy()},
                         {AgentKind::codex, ConnectState::done()}},
                        AgentKind::codex);
  EXPECT_EQ(model->connectHighlightID(), "codex");
  const std::map<std::string, ConnectState> expected = {{"claude_code", ConnectState::done()},
                                                        {"cursor", ConnectState::busy()},
                                                        {"codex", ConnectState::done()},
                                                        {"claude_desktop", ConnectState::idle()}};
  EXPECT_EQ(model->connectStates(), expected);
}

}  // namespace
}  // namespace tarnwick::test
