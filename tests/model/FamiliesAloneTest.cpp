// Families built on their own, without the model: what a constructor asks
// for is all the family needs.
#include <algorithm>
#include <filesystem>

#include <QSignalSpy>
#include <QThreadPool>

#include "ServicesFixture.h"
#include "core/PromptBuilder.h"
#include "core/WriterInputs.h"
#include "core/process/ProcessRunner.h"
#include "data/Queries.h"
#include "data/Timestamp.h"
#include "loading/DetailLoader.h"
#include "model/AgentSetup.h"
#include "model/BoardRefresh.h"
#include "model/DailyBackups.h"
#include "model/GitSchedule.h"
#include "model/Navigation.h"
#include "model/Notices.h"
#include "model/PaletteSearch.h"
#include "model/PromptCopies.h"

namespace tarnwick {
namespace {

class FamiliesAloneTest : public test::ServicesTest {
 protected:
  FamiliesAloneTest() {
    platform_.clock = &clock_;
    platform_.application = &application_;
    platform_.pasteboard = &pasteboard_;
  }

  Platform platform_;
  QThreadPool pool_;
};

TEST_F(FamiliesAloneTest, NoticesClearFiveSecondsAfterTheLastShowingOnTheirClock) {
  Notices notices(clock_);
  QSignalSpy changed(&notices, &Notices::noticeChanged);
  notices.show("Saved.");
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  // The same text again restarts the period without a notification.
  notices.show("Saved.");
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  clock_.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(notices.notice(), std::nullopt);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(FamiliesAloneTest, DailyBackupsCopyTheDatabaseOnTheirOwnPool) {
  writer_.createProject("App", std::nullopt, std::string("AP"), "human");
  clock_.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
  Platform platform;
  platform.clock = &clock_;
  platform.application = &application_;
  QThreadPool pool;
  DailyBackups backups(database_, platform, pool);
  ASSERT_TRUE(finish(backups.runIfNeeded()));
  EXPECT_TRUE(std::filesystem::exists(support() / "backups" / "tarnwick-2026-01-21.sqlite"));
  // Without a database there is nothing to copy, and nothing runs.
  DailyBackups none(nullptr, platform, pool);
  EXPECT_TRUE(none.runIfNeeded().isFinished());
  EXPECT_EQ(pool.activeThreadCount(), 0);
}

TEST_F(FamiliesAloneTest, GitScheduleLinksTheLoadedProjectsCommitsWithTheWriterItIsGiven) {
  const std::filesystem::path repo = home() / "repo";
  std::filesystem::create_directories(repo);
  auto git = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", repo.string()});
    auto result = ProcessRunner::run("/usr/bin/git", args,
                                     {{"GIT_AUTHOR_NAME", "T"}, {"GIT_AUTHOR_EMAIL", "t@example.com"},
                                      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@example.com"}});
    ASSERT_TRUE(result && result->succeeded());
  };
  git({"init", "-q", "-b", "main"});
  git({"commit", "--allow-empty", "-q", "-m", "fix AP-1 crash"});
  const Project project = writer_.createProject("App", repo.string(), std::string("AP"), "human").project;
  writer_.addTasks(project.id, {TaskInput("Crash")}, "human");
  BoardRefresh& refresh = model().boardRefresh();
  ASSERT_TRUE(finish(refresh.refresh()));
  auto taskStatus = [&] {
    return database_->read([&](SQLite::Database& db) { return Queries::task(db, project.id, 1)->status; });
  };

  // Without a writer (no database) nothing is linked.
  GitSchedule readOnly(refresh, nullptr, platform_, pool_);
  EXPECT_TRUE(readOnly.scan().isFinished());
  EXPECT_EQ(taskStatus(), TaskStatus::todo);

  GitSchedule schedule(refresh, std::make_shared<Writer>(database_), platform_, pool_);
  ASSERT_TRUE(finish(schedule.scan()));
  EXPECT_EQ(taskStatus(), TaskStatus::done);
  EXPECT_TRUE(waitFor([&] { return schedule.currentBranch() == std::optional<std::string>("main"); }));
}

TEST_F(FamiliesAloneTest, PaletteSearchFindsInItsDatabaseAndOpensThroughNavigation) {
  const Project project = writer_.createProject("App", std::nullopt, std::string("AP"), "human").project;
  const std::string id = writer_.addTasks(project.id, {TaskInput("Parser"), TaskInput("Lexer")}, "human").back().id;
  Navigation& navigation = model().navigation();
  navigation.setSelectedProjectID(project.id);
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));

  PaletteSearch palette(navigation, database_, pool_);
  palette.setOpen(true);
  palette.setQuery("AP-2");
  ASSERT_TRUE(finish(palette.run()));
  ASSERT_FALSE(palette.results().empty());
  EXPECT_EQ(palette.results()[0].id, id);
  palette.openSelection();
  EXPECT_FALSE(palette.isOpen());
  EXPECT_EQ(navigation.openTaskID(), std::optional<std::string>(id));
  EXPECT_TRUE(model().palette().results().empty());

  PaletteSearch noDatabase(navigation, nullptr, pool_);
  noDatabase.setQuery("AP-2");
  EXPECT_TRUE(noDatabase.run().isFinished());
  EXPECT_TRUE(noDatabase.results().empty());
}

TEST_F(FamiliesAloneTest, PromptCopiesPutTheOpenTasksPromptOnItsPasteboardAndTickOnItsClock) {
  const Project project = writer_.createProject("App", std::nullopt, std::string("AP"), "human").project;
  const std::string id = writer_.addTasks(project.id, {TaskInput("Write the parser")}, "human").back().id;
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));
  Navigation& navigation = model().navigation();
  navigation.openTask(id);

  const ActorRef you{"human", "Sam", "SA", "4A505C"};
  PromptCopies prompts(navigation, database_, you, false, platform_, pool_);
  prompts.copySelectedPrompt();
  ASSERT_TRUE(waitFor([&] { return pasteboard_.writes() == 1; }));
  EXPECT_EQ(pasteboard_.plainText().toStdString(), DetailLoader::load(*database_, id, you, clock_.now())->promptText);
  EXPECT_TRUE(prompts.detailPromptVisible());
  EXPECT_TRUE(prompts.detailPromptCopied());
  EXPECT_FALSE(model().detailPromptCopied());
  clock_.advance(std::chrono::milliseconds(2200));
  EXPECT_FALSE(prompts.detailPromptCopied());

  // Without a database only the setup prompt can be copied.
  PromptCopies noDatabase(navigation, nullptr, you, false, platform_, pool_);
  noDatabase.copyPrompt(id);
  noDatabase.copySetupPrompt();
  EXPECT_EQ(pasteboard_.writes(), 2);
  EXPECT_EQ(pasteboard_.plainText().toStdString(), PromptBuilder::setupPrompt());
  EXPECT_TRUE(noDatabase.setupPromptCopied());
  clock_.advance(std::chrono::milliseconds(2000));
  EXPECT_FALSE(noDatabase.setupPromptCopied());
}

TEST_F(FamiliesAloneTest, AgentSetupWritesRulesIntoTheRefreshedBoardsRepositoryAndReadsItsDatabase) {
  const std::filesystem::path repo = home() / "repo";
  std::filesystem::create_directories(repo);
  writer_.createProject("App", repo.string(), std::string("AP"), "human");
  writer_.ensureAgent("aider", "Aider", "AI", "#123456", std::nullopt);
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));

  AgentSetup setup(model().boardRefresh(), database_, platform_, pool_, false);
  setup.addRulesNamed("agents");
  EXPECT_NE(test::readFile(repo / "AGENTS.md").find("<!-- tarnwick:start -->"), std::string::npos);
  ASSERT_TRUE(finish(setup.loadManagedAgents()));
  const auto& managed = setup.managedAgents();
  EXPECT_EQ(std::count_if(managed.begin(), managed.end(), [](const auto& row) { return row.id == "aider"; }), 1);
  EXPECT_TRUE(model().agentSetup().managedAgents().empty());

  // With the helper found, there is a configuration writer whose setup is
  // allowed only from an Applications folder; while capturing, the
  // configuration files are never read.
  std::filesystem::create_directories(support() / "bin");
  std::filesystem::create_symlink(test::binPath("tarnwick-mcp"), support() / "bin" / "tarnwick-mcp");
  AgentSetup capturing(model().boardRefresh(), nullptr, platform_, pool_, true);
  capturing.locateHelper(true);
  ASSERT_TRUE(capturing.configWriter());
  EXPECT_FALSE(capturing.configWriter()->setupAllowed);
  QSignalSpy states(&capturing, &AgentSetup::statesChanged);
  capturing.refreshStatuses();
  EXPECT_EQ(states.count(), 0);
  EXPECT_TRUE(capturing.loadManagedAgents().isFinished());
  EXPECT_TRUE(capturing.managedAgents().empty());
}

}  // namespace
}  // namespace tarnwick
