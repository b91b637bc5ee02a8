// Families built on their own, without the model: what a constructor asks
// for is all the family needs.
#include <algorithm>
#include <filesystem>

#include <QSignalSpy>
#include <QThreadPool>
#include <QUndoStack>

#include "ServicesFixture.h"
#include "support/app/SeedLibrary.h"
#include "core/PromptBuilder.h"
#include "core/WriterInputs.h"
#include "core/process/ProcessRunner.h"
#include "data/Queries.h"
#include "data/SettingKeys.h"
#include "data/Timestamp.h"
#include "loading/DetailLoader.h"
#include "loading/LiveBoardLoader.h"
#include "loading/LoadedBoard.h"
#include "loading/UserCalendar.h"
#include "model/AgentSetup.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/BoardTab.h"
#include "model/DailyBackups.h"
#include "model/DataTransfer.h"
#include "model/DemoScenes.h"
#include "model/GitSchedule.h"
#include "model/MenuLists.h"
#include "model/ModelContext.h"
#include "model/Navigation.h"
#include "model/Notices.h"
#include "model/OverviewMetrics.h"
#include "model/PaletteSearch.h"
#include "model/ProjectEdits.h"
#include "model/PromptCopies.h"
#include "model/TaskActions.h"
#include "model/TaskCreation.h"
#include "model/Trash.h"
#include "model/UsageTracking.h"
#include "model/bridge/KeyedListModel.h"
#include "model/settings/Preferences.h"

namespace tarnwick {
namespace {

// Builds single families of the model around fakes for the clock, pasteboard, notifications and
// preferences, and checks that the context and the families passed to the constructor are enough.
// context() gives them a database and writer, or neither, so a test can run the same family with
// and without storage. Where a family needs a board, it gets the navigation and refresh of an
// AloneSpine, or those of the fixture's model. In both cases a refresh must finish before the
// family can act on a loaded project. Some tests also check that the model's own family of the
// same kind stayed untouched.
class FamiliesAloneTest : public test::ServicesTest, public test::SeedsThroughWriter {
 protected:
  FamiliesAloneTest() {
    platform_.clock = &clock_;
    platform_.application = &application_;
    platform_.pasteboard = &pasteboard_;
  }

  // What a model would build its families with, around this fixture's fakes;
  // no writer without a database.
  ModelContext context(std::shared_ptr<TarnwickDatabase> database) {
    // Each context gets its own copy of the platform, but the pointers in it lead to the same
    // fakes, so a test can see what any of its families did.
    Platform platform = platform_;
    platform.notifications = &notifications_;
    platform.preferences = &preferences_;
    // Made before the return, which moves the database away; afterwards the pointer could no
    // longer tell whether there was one.
    std::shared_ptr<Writer> writer = database ? std::make_shared<Writer>(database) : nullptr;
    return ModelContext{std::move(database), std::move(writer), platform, AppModel::defaultYou(), std::nullopt, pool_};
  }

  const Writer& seedingWriter() const override { return writer_; }

  // Reads the row itself and not a board, so a write shows here before any refresh. The task must
  // exist.
  TaskStatus statusOf(const std::string& taskId) {
    return database_->read([&](SQLite::Database& db) { return Queries::task(db, taskId)->status; });
  }

  Preferences preferences_;
  Platform platform_;
  // Declared last and so destroyed first: a QThreadPool waits for its running work when it goes,
  // and that work may still use the members above.
  QThreadPool pool_;
};

// The families nearly every other one is built with: the notices, the
// navigation asking this refresh for its board, and the refresh reading what
// that navigation shows.
struct AloneSpine {
  // Navigation and refresh need each other, so navigation gets two callbacks in place of the
  // refresh. They hold only this and reach for refresh when they are called, which must not happen
  // before the constructor is done. The written return type matters: without it the first lambda
  // would return a copy of the board, not a reference to the one refresh owns.
  explicit AloneSpine(const ModelContext& context)
      : notices(*context.platform.clock),
        navigation(context, {[this]() -> const std::optional<LoadedBoard>& { return refresh.loaded(); },
                             [this] { return refresh.refresh(); }}),
        refresh(context, navigation, notices) {}
  // Members are built in the order declared here, whatever the initialiser list says. Refresh
  // takes references to the other two, so it has to stay last.
  Notices notices;
  Navigation navigation;
  BoardRefresh refresh;
};

TEST_F(FamiliesAloneTest, NoticesClearFiveSecondsAfterTheLastShowingOnTheirClock) {
  Notices notices(clock_);
  QSignalSpy changed(&notices, &Notices::noticeChanged);
  notices.show("Saved.");
  // The clock goes to 4.9 s, then 9.8 s, then 9.9 s. Counted from the second showing at 4.9 s, the
  // last two are 4.9 s and 5.0 s: the notice is still there at the first and gone at the second.
  // Counted from the first showing it would have gone at 5 s.
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  // The same text again restarts the period without a notification.
  notices.show("Saved.");
  clock_.advance(std::chrono::milliseconds(4900));
  EXPECT_EQ(notices.notice(), "Saved.");
  clock_.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(notices.notice(), std::nullopt);
  // One signal for the first showing and one for the clearing.
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(FamiliesAloneTest, DailyBackupsCopyTheDatabaseOnTheirOwnPool) {
  project("App", "AP");
  clock_.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
  const ModelContext shared = context(database_);
  DailyBackups backups(shared);
  ASSERT_TRUE(finish(backups.runIfNeeded()));
  EXPECT_TRUE(std::filesystem::exists(support() / "backups" / "tarnwick-2026-01-21.sqlite"));
  // Without a database there is nothing to copy, and nothing runs.
  const ModelContext none = context(nullptr);
  DailyBackups without(none);
  // Not waited for: the future has to be finished already when it is returned.
  EXPECT_TRUE(without.runIfNeeded().isFinished());
  EXPECT_EQ(pool_.activeThreadCount(), 0);
}

TEST_F(FamiliesAloneTest, GitScheduleLinksTheLoadedProjectsCommitsWithTheWriterItIsGiven) {
  const std::filesystem::path repo = home() / "repo";
  std::filesystem::create_directories(repo);
  auto git = [&](std::vector<std::string> args) {
    // Every command runs inside the temporary repository, whatever the test's own working
    // directory is.
    args.insert(args.begin(), {"-C", repo.string()});
    // The identity comes from the environment, so the commit works on a machine where git has no
    // name or address configured.
    auto result = ProcessRunner::run("/usr/bin/git", args,
                                     {{"GIT_AUTHOR_NAME", "T"}, {"GIT_AUTHOR_EMAIL", "t@example.com"},
                                      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@example.com"}});
    // A failed ASSERT in a lambda leaves only the lambda, so the test goes on and the later checks
    // fail as well.
    ASSERT_TRUE(result && result->succeeded());
  };
  git({"init", "-q", "-b", "main"});
  // An empty commit will do, since only its message counts: it names AP-1, the key that the
  // project's first task gets below.
  git({"commit", "--allow-empty", "-q", "-m", "fix AP-1 crash"});
  const Project project = writer_.createProject("App", repo.string(), std::string("AP"), "human").project;
  writer_.addTasks(project.id, {TaskInput("Crash")}, "human");
  BoardRefresh& refresh = model().boardRefresh();
  ASSERT_TRUE(finish(refresh.refresh()));
  auto taskStatus = [&] {
    return database_->read([&](SQLite::Database& db) { return Queries::task(db, project.id, 1)->status; });
  };

  // Without a writer (no database) nothing is linked.
  const ModelContext none = context(nullptr);
  // It gets the same loaded board as the schedule below, so the missing database and writer are
  // the only difference between the two.
  GitSchedule readOnly(none, refresh);
  EXPECT_TRUE(readOnly.scan().isFinished());
  EXPECT_EQ(taskStatus(), TaskStatus::todo);

  const ModelContext shared = context(database_);
  GitSchedule schedule(shared, refresh);
  ASSERT_TRUE(finish(schedule.scan()));
  EXPECT_EQ(taskStatus(), TaskStatus::done);
  // The branch may arrive after the scan's own future has finished, so it is waited for.
  EXPECT_TRUE(waitFor([&] { return schedule.currentBranch() == std::optional<std::string>("main"); }));
}

TEST_F(FamiliesAloneTest, PaletteSearchFindsInItsDatabaseAndOpensThroughNavigation) {
  const std::string app = project("App", "AP");
  task(app, "Parser");
  // The second task of the project, so its key is AP-2, the text searched for below. The title
  // "Lexer" doesn't contain it, so the match has to come from the key.
  const std::string id = task(app, "Lexer");
  Navigation& navigation = model().navigation();
  navigation.setSelectedProjectID(app);
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));

  const ModelContext shared = context(database_);
  PaletteSearch palette(shared, navigation);
  palette.setOpen(true);
  palette.setQuery("AP-2");
  ASSERT_TRUE(finish(palette.run()));
  ASSERT_FALSE(palette.results().empty());
  EXPECT_EQ(palette.results()[0].id, id);
  // Opening the selected result closes the palette and hands the task to the navigation passed in.
  palette.openSelection();
  EXPECT_FALSE(palette.isOpen());
  EXPECT_EQ(navigation.openTaskID(), std::optional<std::string>(id));
  // The model has a palette of its own; a search in this one must not leave results there.
  EXPECT_TRUE(model().palette().results().empty());

  const ModelContext none = context(nullptr);
  PaletteSearch noDatabase(none, navigation);
  noDatabase.setQuery("AP-2");
  EXPECT_TRUE(noDatabase.run().isFinished());
  EXPECT_TRUE(noDatabase.results().empty());
}

TEST_F(FamiliesAloneTest, PromptCopiesPutTheOpenTasksPromptOnItsPasteboardAndTickOnItsClock) {
  const std::string app = project("App", "AP");
  const std::string id = task(app, "Write the parser");
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));
  Navigation& navigation = model().navigation();
  navigation.openTask(id);

  // A person made up for this test, so that the prompt is built for the one in the context and not
  // for the default.
  const ActorRef you{"human", "Sam", "SA", "4A505C"};
  ModelContext sam = context(database_);
  sam.you = you;
  PromptCopies prompts(sam, navigation);
  prompts.copySelectedPrompt();
  ASSERT_TRUE(waitFor([&] { return pasteboard_.writes() == 1; }));
  // The expected text comes from the same loader with the same person and the same instant of the
  // fake clock, so the two can be compared in full.
  EXPECT_EQ(pasteboard_.plainText().toStdString(), DetailLoader::load(*database_, id, you, clock_.now())->promptText);
  EXPECT_TRUE(prompts.detailPromptVisible());
  EXPECT_TRUE(prompts.detailPromptCopied());
  // The tick belongs to the family that copied, so the model's own stays off.
  EXPECT_FALSE(model().detailPromptCopied());
  // The tick is timed on the fake clock and gone after 2.2 s; the one for the setup prompt below
  // is gone after 2 s.
  clock_.advance(std::chrono::milliseconds(2200));
  EXPECT_FALSE(prompts.detailPromptCopied());

  // Without a database only the setup prompt can be copied.
  const ModelContext none = context(nullptr);
  PromptCopies noDatabase(none, navigation);
  noDatabase.copyPrompt(id);
  noDatabase.copySetupPrompt();
  // One write came from the copy above and one from the setup prompt, so copyPrompt without a
  // database added none.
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

  const ModelContext shared = context(database_);
  AgentSetup setup(shared, model().boardRefresh());
  setup.addRulesNamed("agents");
  // Read straight after the call with no wait: the rules are in the file when addRulesNamed
  // returns.
  EXPECT_NE(test::readFile(repo / "AGENTS.md").find("<!-- tarnwick:start -->"), std::string::npos);
  ASSERT_TRUE(finish(setup.loadManagedAgents()));
  const auto& managed = setup.managedAgents();
  // Counted by id, so other agents may be in the list, but this one must be there exactly once.
  EXPECT_EQ(std::count_if(managed.begin(), managed.end(), [](const auto& row) { return row.id == "aider"; }), 1);
  // Loading here fills only this family's list, not the one in the model.
  EXPECT_TRUE(model().agentSetup().managedAgents().empty());

  // With the helper found, there is a configuration writer whose setup is
  // allowed only from an Applications folder; while capturing, the
  // configuration files are never read.
  std::filesystem::create_directories(support() / "bin");
  // A link to the built helper is enough for locateHelper to find it in the support folder.
  std::filesystem::create_symlink(test::binPath("tarnwick-mcp"), support() / "bin" / "tarnwick-mcp");
  ModelContext capture = context(nullptr);
  capture.captureConfig = CaptureConfig();
  capture.captureConfig->scene = "connect";
  AgentSetup capturing(capture, model().boardRefresh());
  capturing.locateHelper(true);
  ASSERT_TRUE(capturing.configWriter());
  EXPECT_FALSE(capturing.configWriter()->setupAllowed);
  QSignalSpy states(&capturing, &AgentSetup::statesChanged);
  capturing.refreshStatuses();
  // The spy was set after the helper was located, so it would catch any state that this call
  // publishes.
  EXPECT_EQ(states.count(), 0);
  // This context has no database, so there are no agents to read and the future is finished at
  // once.
  EXPECT_TRUE(capturing.loadManagedAgents().isFinished());
  EXPECT_TRUE(capturing.managedAgents().empty());
}

TEST_F(FamiliesAloneTest, BoardRefreshLoadsWhatItsNavigationSelectsFillsTheOpenTaskAndTellsWhatFollows) {
  const std::string beta = project("Beta", "BE");
  const std::string alpha = project("alpha", "AL");
  const std::string id = task(alpha, "Write the parser");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  BoardRefresh& refresh = spine.refresh;
  QSignalSpy replaced(&refresh, &BoardRefresh::boardReplaced);
  QSignalSpy installed(&refresh, &BoardRefresh::boardInstalled);
  QSignalSpy left(&refresh, &BoardRefresh::projectLeft);
  QSignalSpy entered(&refresh, &BoardRefresh::projectEntered);
  QSignalSpy markers(&refresh, &BoardRefresh::activityMarkerRead);
  QSignalSpy undoVoided(&refresh, &BoardRefresh::undoVoided);

  // Nothing selected: the first open project is shown and selected.
  spine.navigation.setOpenTaskID(id);
  ASSERT_TRUE(finish(refresh.refresh()));
  ASSERT_TRUE(refresh.loaded());
  EXPECT_EQ(refresh.loaded()->project.id, alpha);
  EXPECT_EQ(spine.navigation.selectedProjectID(), std::optional<std::string>(alpha));
  // The task was opened by its id alone, without openTask, so its detail can only have been filled
  // in by the refresh.
  ASSERT_TRUE(spine.navigation.openDetail());
  EXPECT_EQ(spine.navigation.openDetail()->title, "Write the parser");
  EXPECT_EQ(replaced.count(), 1);
  EXPECT_EQ(installed.count(), 1);
  // Leaving is also signalled for the first project, although no board was shown before it.
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(entered.count(), 1);
  ASSERT_EQ(markers.count(), 1);
  // No marker is stored for this project, so the signal carries 0.
  EXPECT_EQ(markers.at(0).at(0).toLongLong(), 0);
  EXPECT_EQ(undoVoided.count(), 0);

  // The same project again: no project change, no undo voided.
  ASSERT_TRUE(finish(refresh.refresh()));
  // A board is installed on every successful load, even when the project is the same one; the
  // project signals stay as they were.
  EXPECT_EQ(installed.count(), 2);
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(undoVoided.count(), 0);

  auto remove = [&](const std::string& projectId) {
    // Uses a connection of its own, past the writer, so the refresh has to notice the loss by
    // itself.
    SQLite::Database db((support() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
    db.exec("DELETE FROM projects WHERE id = '" + projectId + "'");
  };
  // The selected project went: the next one is shown and selected.
  remove(alpha);
  ASSERT_TRUE(finish(refresh.refresh()));
  EXPECT_EQ(refresh.loaded()->project.id, beta);
  EXPECT_EQ(spine.navigation.selectedProjectID(), std::optional<std::string>(beta));
  // The fallback counts as leaving one project and entering the next, while the undo history is
  // voided only when no board is left.
  EXPECT_EQ(left.count(), 2);
  EXPECT_EQ(entered.count(), 2);

  // The last one went: no board, and the undo history no longer applies.
  remove(beta);
  ASSERT_TRUE(finish(refresh.refresh()));
  EXPECT_FALSE(refresh.loaded());
  EXPECT_EQ(undoVoided.count(), 1);
  EXPECT_EQ(left.count(), 3);
  // One for each of the four refreshes, the one that ended without a board included. Leaving is
  // counted three times, since the second refresh kept its project.
  EXPECT_EQ(replaced.count(), 4);
  EXPECT_EQ(markers.last().at(0).toLongLong(), 0);
}

TEST_F(FamiliesAloneTest, NavigationMovesOnTheBoardItIsGivenAndTellsWhatFollowsASwitch) {
  const std::string app = project("App", "AP");
  const std::string first = task(app, "Parser");
  task(app, "Lexer");
  const ModelContext shared = context(database_);
  std::optional<LoadedBoard> shown;
  int refreshes = 0;
  // Both callbacks capture by reference, so a board assigned to shown later is seen at once. The
  // first names its return type so that it hands out shown itself and not a copy.
  Navigation navigation(shared, {[&]() -> const std::optional<LoadedBoard>& { return shown; },
                                 [&] {
                                   // The refresh is only counted. It returns a finished future, so
                                   // whatever waits for it can go on without a real load.
                                   ++refreshes;
                                   return QtFuture::makeReadyFuture();
                                 }});
  QSignalSpy undoVoided(&navigation, &Navigation::undoVoided);
  QSignalSpy promptReset(&navigation, &Navigation::detailPromptReset);
  QSignalSpy overviewWanted(&navigation, &Navigation::overviewWanted);

  // No board: nothing to select.
  navigation.moveSelection(AppModel::SelectionMove::down);
  EXPECT_EQ(navigation.selectedCardID(), std::nullopt);
  shown = LiveBoardLoader::loadLive(*database_, app, shared.you, shared.now(), UserCalendar::current(), false,
                                    std::nullopt)
              .board;
  ASSERT_TRUE(shown);
  const std::vector<TaskCardVM>& todo = shown->board.columns[0].cards;
  ASSERT_EQ(todo.size(), 2u);
  navigation.moveSelection(AppModel::SelectionMove::down);
  // With no card selected, moving down starts at the first card of the column; the next move goes
  // to the second.
  EXPECT_EQ(navigation.selectedCardID(), std::optional<std::string>(todo[0].id));
  navigation.moveSelection(AppModel::SelectionMove::down);
  EXPECT_EQ(navigation.selectedCardID(), std::optional<std::string>(todo[1].id));
  // Only the prefix is compared, since the number depends on which of the two tasks stands second.
  EXPECT_EQ(navigation.cardKey(todo[1].id).substr(0, 3), "AP-");

  // A switch voids the undo history and asks for one refresh; the same
  // project again does nothing.
  navigation.switchProject("other");
  navigation.switchProject("other");
  EXPECT_EQ(undoVoided.count(), 1);
  // The second call named the project already selected, so both counts stay at 1.
  EXPECT_EQ(refreshes, 1);

  // The overview shown asks for its figures, again after a switch.
  navigation.select(BoardTab::overview);
  EXPECT_EQ(overviewWanted.count(), 1);
  EXPECT_GE(promptReset.count(), 1);
  navigation.switchProject(app);
  // The figures may be asked for after switchProject has returned, so the second signal is waited
  // for.
  EXPECT_TRUE(waitFor([&] { return overviewWanted.count() == 2; }));

  // The open task's page is read from the context's database.
  navigation.openTask(first);
  ASSERT_TRUE(waitFor([&] { return navigation.openDetail().has_value(); }));
  EXPECT_EQ(navigation.openDetail()->title, "Parser");
}

TEST_F(FamiliesAloneTest, TaskActionsMoveATaskAndUndoItOnTheirStack) {
  const std::string app = project("App", "AP");
  const std::string id = task(app, "Parser");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  TaskActions actions(shared, spine.navigation, spine.refresh, spine.notices);
  QUndoStack stack;
  actions.setUndoManager(&stack);

  ASSERT_TRUE(finish(actions.moveTask(id, TaskStatus::inProgress, 1.0)));
  EXPECT_EQ(statusOf(id), TaskStatus::inProgress);
  EXPECT_EQ(actions.currentStatus(id), std::optional<TaskStatus>(TaskStatus::inProgress));
  ASSERT_EQ(stack.count(), 1);
  // The undo entry names the task by its key, which the family has to look up from the id it was
  // given.
  EXPECT_EQ(stack.text(0).toStdString(), "Move AP-1");
  // undo() returns before the task is back in its column, because the write runs after it; hence
  // the wait.
  stack.undo();
  EXPECT_TRUE(waitFor([&] { return statusOf(id) == TaskStatus::todo; }));

  // Without a database the notice says why and nothing is registered.
  const ModelContext none = context(nullptr);
  AloneSpine bare(none);
  TaskActions without(none, bare.navigation, bare.refresh, bare.notices);
  without.setUndoManager(&stack);
  // The empty callback would take a writer, which this context does not have. The future still
  // finishes, so a caller that waits for it is not left hanging.
  ASSERT_TRUE(finish(without.writeThenRefresh([](const Writer&) {})));
  EXPECT_TRUE(bare.notices.notice().has_value());
  // Each spine has its own notices. That this one is empty also shows that the move and its undo
  // raised no message.
  EXPECT_FALSE(spine.notices.notice().has_value());
}

TEST_F(FamiliesAloneTest, BoardListsShowTheRefreshedBoardThroughTheirFilter) {
  const std::string app = project("App", "AP");
  task(app, "Parser");
  task(app, "Lexer");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  BoardLists lists(shared, spine.refresh, spine.navigation);
  // The connection hands each new board on to the lists. It has to be made before the refresh, or
  // the signal for the first board would be missed and the columns would stay empty.
  QObject::connect(&spine.refresh, &BoardRefresh::boardReplaced, &lists, &BoardLists::publishBoard);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  EXPECT_EQ(lists.columnCards(0)->rowCount(), 2);
  EXPECT_EQ(lists.boardHeader().projectKey, "AP");

  QSignalSpy filter(&lists, &BoardLists::filterChanged);
  lists.setFilterField("kind", "Bugs");
  // Both seeded tasks are plain tasks, so a filter for bugs leaves none of them.
  EXPECT_EQ(lists.columnCards(0)->rowCount(), 0);
  lists.setFilterField("kind", "Bugs");
  // The same value set a second time changes nothing and sends no second signal.
  EXPECT_EQ(filter.count(), 1);
  // A default filter lets every card through again.
  lists.setFilter(BoardFilter{});
  EXPECT_EQ(lists.columnCards(0)->rowCount(), 2);
}

TEST_F(FamiliesAloneTest, ProjectEditsRenameThroughTheirWriterAndRetireTheSelectedProject) {
  const std::string app = project("App", "AP");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  // The families that edits refers to are declared before it. Locals are destroyed in reverse
  // order, so edits goes first and none of its references outlives its target.
  TaskActions actions(shared, spine.navigation, spine.refresh, spine.notices);
  OverviewMetrics overview(shared, spine.navigation, spine.refresh);
  GitSchedule git(shared, spine.refresh);
  ProjectEdits edits(shared, spine.navigation, spine.refresh, spine.notices, actions, overview, git);

  QSignalSpy renamed(&edits, &ProjectEdits::renameResult);
  ASSERT_TRUE(finish(edits.rename(app, "  Tarn  ")));
  ASSERT_EQ(renamed.count(), 1);
  EXPECT_EQ(renamed.at(0).at(1).toString(), "");
  // The spaces around the name are cut off before it is stored.
  EXPECT_EQ(database_->read([&](SQLite::Database& db) { return Queries::project(db, app)->name; }), "Tarn");
  // The loaded board may take up the new name later than the rename's own future finishes.
  EXPECT_TRUE(waitFor([&] { return spine.refresh.loaded() && spine.refresh.loaded()->project.name == "Tarn"; }));

  // Archiving the only project closes the sheet and leaves no board.
  edits.setSettingsOpen(true);
  ASSERT_TRUE(finish(edits.archiveCurrent()));
  EXPECT_FALSE(edits.settingsOpen());
  // App was the only project, so there is nothing to fall back to, and the selection goes together
  // with the board.
  EXPECT_FALSE(spine.refresh.loaded());
  EXPECT_EQ(spine.navigation.selectedProjectID(), std::nullopt);
}

TEST_F(FamiliesAloneTest, TaskCreationAddsTheSheetsTaskToTheSelectedProjectAndRemembersQuickAdds) {
  const std::string app = project("App", "AP");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  TaskActions actions(shared, spine.navigation, spine.refresh, spine.notices);
  TaskCreation creation(shared, spine.navigation, spine.refresh, spine.notices, actions);

  spine.navigation.setCreateSheet(AppModel::CreateKind::task);
  // The title carries blanks and a line break that must not reach the database, and one of the two
  // criteria is empty.
  ASSERT_TRUE(finish(creation.createTask("  Parser \n", 1, TaskType::feature, "", {"parses", ""}, TaskStatus::todo)));
  // A successful creation closes the sheet.
  EXPECT_EQ(spine.navigation.createSheet(), std::nullopt);
  // Looked up by its number within the project: the first task gets 1.
  const std::optional<Task> task =
      database_->read([&](SQLite::Database& db) { return Queries::task(db, app, 1); });
  ASSERT_TRUE(task);
  EXPECT_EQ(task->title, "Parser");

  auto quick = creation.quickCreate(app, TaskCreation::Kind::bug, "Crash");
  ASSERT_TRUE(finish(quick));
  // The future holds an optional id. It has to be present before the next line uses it to read the
  // new task.
  ASSERT_TRUE(quick.result());
  EXPECT_EQ(statusOf(*quick.result()), TaskStatus::todo);
  // The project is remembered, so that a later quick add can begin with it.
  EXPECT_EQ(creation.lastQuickAddProjectID(), std::optional<std::string>(app));
}

TEST_F(FamiliesAloneTest, TrashListsTheSelectedProjectsTrashedTaskAndRestoresIt) {
  const std::string app = project("App", "AP");
  const std::string id = task(app, "Parser");
  // A soft delete keeps the row and sets its deletion time, which is what makes a restore
  // possible.
  writer_.softDeleteTask(id, "human");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  Trash trash(shared, spine.navigation, spine.refresh, spine.notices);

  trash.open();
  EXPECT_TRUE(trash.isOpen());
  // open() shows the trash at once, but the list is read afterwards.
  ASSERT_TRUE(waitFor([&] { return trash.tasks().size() == 1; }));
  EXPECT_EQ(trash.tasks()[0].title, "Parser");
  ASSERT_TRUE(finish(trash.restoreTask(id)));
  EXPECT_FALSE(database_->read([&](SQLite::Database& db) { return Queries::task(db, id)->deletedAt; }));
  // The restored task leaves the list without the trash being opened again.
  EXPECT_TRUE(waitFor([&] { return trash.tasks().empty(); }));
}

TEST_F(FamiliesAloneTest, OverviewMetricsCountTheSelectedProjectsOpenTasks) {
  const std::string app = project("App", "AP");
  task(app, "Parser");
  task(app, "Lexer");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  OverviewMetrics overview(shared, spine.navigation, spine.refresh);
  ASSERT_TRUE(finish(overview.load()));
  ASSERT_TRUE(overview.metrics());
  EXPECT_EQ(overview.metrics()->kpis.openNow, 2);

  const ModelContext none = context(nullptr);
  AloneSpine bare(none);
  OverviewMetrics without(none, bare.navigation, bare.refresh);
  // Without a database the load still finishes, but leaves no figures instead of zeros.
  ASSERT_TRUE(finish(without.load()));
  EXPECT_FALSE(without.metrics());
}

TEST_F(FamiliesAloneTest, MenuListsReadTheTasksInProgressAndPreselectTheShownProjectForQuickAdd) {
  const std::string app = project("App", "AP");
  task(app, "Parser");
  const std::string id = task(app, "Lexer");
  TaskUpdate started;
  started.status = TaskStatus::inProgress;
  writer_.updateTask(id, started, "human");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  TaskActions actions(shared, spine.navigation, spine.refresh, spine.notices);
  TaskCreation creation(shared, spine.navigation, spine.refresh, spine.notices, actions);
  MenuLists menus(shared, spine.navigation, creation);

  ASSERT_TRUE(finish(menus.refresh()));
  ASSERT_EQ(menus.inProgress().size(), 1u);
  EXPECT_EQ(menus.inProgress()[0].title, "Lexer");
  // The list model holds the same single row as the plain list.
  EXPECT_EQ(menus.inProgressModel()->rowCount(), 1);
  // Nothing has been quick-added yet, so the menu refresh itself has put the shown project here.
  EXPECT_EQ(creation.lastQuickAddProjectID(), std::optional<std::string>(app));
}

TEST_F(FamiliesAloneTest, UsageTrackingStoresItsSwitchWithItsWriter) {
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  UsageTracking usage(shared, spine.refresh, spine.notices);
  QSignalSpy enabled(&usage, &UsageTracking::enabledChanged);
  ASSERT_TRUE(finish(usage.setTracking(true)));
  EXPECT_TRUE(usage.enabled());
  EXPECT_EQ(enabled.count(), 1);
  // The switch is stored as text, "1" for on. Turning it off below writes "0" and does not remove
  // the setting.
  EXPECT_EQ(writer_.setting(SettingKeys::usageTrackingEnabled), std::optional<std::string>("1"));
  ASSERT_TRUE(finish(usage.setTracking(false)));
  EXPECT_EQ(writer_.setting(SettingKeys::usageTrackingEnabled), std::optional<std::string>("0"));
  usage.stop();
}

TEST_F(FamiliesAloneTest, DataTransferImportsAChecklistIntoTheSelectedProjectAndExportsTheBoard) {
  project("App", "AP");
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  ASSERT_TRUE(finish(spine.refresh.refresh()));
  DataTransfer transfer(shared, spine.navigation, spine.refresh, spine.notices);

  auto imported = transfer.importTodos("- [ ] Write docs\n- [x] Ship\n");
  ASSERT_TRUE(finish(imported));
  // Both lines count, the ticked one too.
  EXPECT_EQ(imported.result(), 2);
  // The Markdown comes from the loaded board, which may take in the import later than the import's
  // future finishes. A board and a text must exist before the text is searched, hence the order of
  // the conditions.
  ASSERT_TRUE(waitFor([&] { return spine.refresh.loaded() && transfer.exportMarkdown() &&
                                   transfer.exportMarkdown()->find("Write docs") != std::string::npos; }));
  auto json = transfer.exportJSON();
  ASSERT_TRUE(finish(json));
  ASSERT_TRUE(json.result());
  EXPECT_NE(json.result()->find("Ship"), std::string::npos);
}

TEST_F(FamiliesAloneTest, DemoScenesSeedTheDemoProjectsAndShowTheFirst) {
  const ModelContext shared = context(database_);
  AloneSpine spine(shared);
  OverviewMetrics overview(shared, spine.navigation, spine.refresh);
  AgentSetup setup(shared, spine.refresh);
  DemoScenes demo(shared, spine.navigation, spine.refresh, spine.notices, overview, setup);

  ASSERT_TRUE(finish(demo.loadDemoProjects(), 60));
  ASSERT_TRUE(spine.navigation.selectedProjectID());
  ASSERT_TRUE(spine.refresh.loaded());
  // The selection and the loaded board have to agree; a selection changed without a refresh after
  // it would fail here.
  EXPECT_EQ(spine.refresh.loaded()->project.id, *spine.navigation.selectedProjectID());
  EXPECT_FALSE(spine.refresh.loaded()->board.columns.empty());
  ASSERT_TRUE(finish(demo.removeDemoProjects(), 60));
  // The demo projects were the only ones in this database, so no board can be left once they are
  // removed.
  EXPECT_FALSE(spine.refresh.loaded());
}

}  // namespace
}  // namespace tarnwick
