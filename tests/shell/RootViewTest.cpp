// The main window's root view over a real database: welcome, board window,
// inspector, banners, Escape, the usage question and the new-task sheet.
#include <functional>

#include <QSignalSpy>

#include "data/Queries.h"
#include "model/settings/Preferences.h"
#include "model/settings/SettingsTexts.h"
#include "RootBindings.h"
#include "TaskMenuActions.h"
#include "shell/ShellFixture.h"
#include "model/Navigation.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewMetrics.h"
#include "model/TaskActions.h"
#include "model/TaskCreation.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "model/Notices.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using RootViewTest = ShellTest;

// A database is open but holds no project, the case that sets this test apart from the one without
// a database further down. The same welcome screen has to serve both.
TEST_F(RootViewTest, WithoutAProjectTheWelcomeScreenStandsAlone) {
  openDatabase();
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  ASSERT_TRUE(shows("welcomeView"));
  const QStringList shown = texts(item("welcomeView"));
  EXPECT_TRUE(shown.contains("Welcome to Tarnwick"));
  EXPECT_TRUE(shown.contains("Create your first project…"));
  EXPECT_TRUE(shown.contains("Connect an agent"));
  EXPECT_TRUE(shown.contains("One board you and your coding agents share. Pick a repo to start your first project."));

  // Busy and a notice are set together, so the single banner has to choose, and its kind tells
  // which one won.
  model.setDatabaseBusy(true);
  model.notices().show("Something happened");
  // A zero wait gives the event loop one turn, so that queued updates reach the scene before it is
  // inspected.
  QTest::qWait(0);
  // find() is compared with null here: the toolbar must be absent from the scene, not merely
  // hidden.
  EXPECT_EQ(find("rootToolbar"), nullptr);
  // The welcome screen has the one banner too (a write asked for there must
  // be able to say why it failed); busy comes first.
  ASSERT_NE(find("banner"), nullptr);
  EXPECT_EQ(find("banner")->property("kind").toString(), "databaseBusy");
  shoot("welcome");

  // "Connect an agent" opens the connect sheet over the welcome screen.
  click("connectAgentButton");
  EXPECT_TRUE(model.connectOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return find("connectSheet")->property("visible").toBool(); }));
  EXPECT_NE(find("connectSheetSlot"), nullptr);
}

TEST_F(RootViewTest, TheFolderChooserNamesTheProjectAndCancelDoesNothing) {
  openDatabase();
  TarnwickApp& shell = start();
  // Reads the database anew on each call, so the checks before and after the choice see what was
  // really stored rather than what the model believes.
  auto projects = [&] { return database->read([](SQLite::Database& db) { return Queries::activeProjects(db); }); };
  // The chooser has no folder set yet, which stands for the user cancelling. The title is still
  // recorded, which proves that the dialog was asked for and that the empty project list is not
  // due to a missed click.
  click("createFirstProjectButton");
  EXPECT_EQ(chooser.titles, std::vector<QString>{"Choose the repo this project tracks."});
  EXPECT_TRUE(projects().empty());

  EXPECT_FALSE(shell.model()->hasBoard());

  const std::filesystem::path repo = folder / "myrepo";
  std::filesystem::create_directories(repo);
  // From here the same click returns a folder. The project takes its name from the last part of
  // the path, "myrepo", and stores the full path beside it.
  chooser.folder = repo;
  click("createFirstProjectButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("boardWindow"); }));
  EXPECT_FALSE(shows("welcomeView"));
  ASSERT_EQ(projects().size(), 1u);
  EXPECT_EQ(projects()[0].name, "myrepo");
  EXPECT_EQ(projects()[0].repoPath, repo.string());
}

// openDatabase() is left out on purpose: the shell must still start, with a model that reports no
// database, instead of failing or showing an empty board.
TEST_F(RootViewTest, WithoutADatabaseTheWelcomeScreenShows) {
  TarnwickApp& shell = start();
  refreshed();
  EXPECT_FALSE(shell.model()->hasDatabase());
  EXPECT_TRUE(shows("welcomeView"));
  EXPECT_EQ(find("boardWindow"), nullptr);
}

TEST_F(RootViewTest, TheInspectorFollowsTheTabAndTheOpenTask) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string fix = task(alpha, "Fix login");
  task(alpha, "Write docs", TaskStatus::inProgress);
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("boardWindow"); }));
  EXPECT_FALSE(shows("welcomeView"));
  EXPECT_TRUE(shows("rootToolbar"));
  EXPECT_TRUE(shows("tabControl"));
  EXPECT_TRUE(shows("inspectorColumn"));
  EXPECT_TRUE(shows("sidebarColumn"));
  EXPECT_NE(find("boardSlot"), nullptr);
  // A slot can exist without having loaded its content, so "active" is checked as well as the
  // slot's presence.
  EXPECT_TRUE(item("boardSlot")->property("active").toBool());
  // The model must record its changes on the very stack the window undoes from; with two separate
  // stacks, an undo in the window would find nothing.
  EXPECT_EQ(model.actions().undoManager(), shell.undoStack());
  shoot("board");

  model.selectTab("List");
  QTest::qWait(0);
  EXPECT_EQ(model.navigation().currentTab(), BoardTab::list);
  EXPECT_TRUE(item("listSlot")->property("active").toBool());
  // The column goes but inspectorVisible() stays true: leaving the board hides the inspector
  // without overwriting the user's choice, so it can come back as soon as a task is opened or the
  // board returns.
  EXPECT_FALSE(shows("inspectorColumn"));
  EXPECT_TRUE(model.inspectorVisible());

  model.openTask(QString::fromStdString(fix));
  // Opening a task loads its detail first, so the bindings are polled until the task is there.
  // Checking straight away would still see the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.bindings()->taskOpen(); }));
  QTest::qWait(0);
  EXPECT_TRUE(shows("inspectorColumn"));
  EXPECT_TRUE(item("taskDetailSlot")->property("active").toBool());
  EXPECT_FALSE(shows("tabControl"));
  EXPECT_TRUE(item("breadcrumbSlot")->property("active").toBool());

  // Escape closes the task and keeps the tab.
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_FALSE(model.navigation().openDetail());
  EXPECT_FALSE(model.navigation().openTaskID());
  EXPECT_EQ(model.navigation().currentTab(), BoardTab::list);
  QTest::qWait(0);
  EXPECT_FALSE(shows("inspectorColumn"));
  EXPECT_TRUE(shows("tabControl"));

  // The overview waits for its figures behind a spinner.
  model.navigation().setCurrentTab(BoardTab::overview);
  QTest::qWait(0);
  EXPECT_TRUE(shows("overviewSpinner"));
  QFuture<void> overview = model.overview().load();
  // Waiting through qWaitFor keeps the event loop running, which blocking on the future would not;
  // the loaded figures need that loop to reach the view.
  ASSERT_TRUE(QTest::qWaitFor([&] { return overview.isFinished(); }));
  QTest::qWait(0);
  EXPECT_TRUE(model.overview().metrics().has_value());
  EXPECT_FALSE(shows("overviewSpinner"));
  EXPECT_TRUE(item("overviewSlot")->property("active").toBool());
}

TEST_F(RootViewTest, OneBannerAtATimeAndDismissLastsTheRun) {
  openDatabase();
  project("Alpha", "TW");
  // The path must be set before start(), as the shell is built with it. A bundle below "Downloads"
  // counts as outside the Applications folder and brings up the install banner.
  application.setBundlePath(folder / "Downloads" / "Tarnwick.app");
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  ASSERT_TRUE(model.runningOutsideApplications());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("banner"); }));
  EXPECT_EQ(item("bannerText")->property("text").toString(),
            "Tarnwick is running from outside your Applications folder. Move it there so your agents keep finding "
            "it.");
  EXPECT_TRUE(shows("bannerDismiss"));
  shoot("banner-install");

  // Now all three banners apply at once. Busy hides the other two and offers no dismiss button,
  // since it ends by itself when the other process is done.
  model.setDatabaseBusy(true);
  model.notices().show("Alpha already uses that folder, so it’s open now.");
  QTest::qWait(0);
  EXPECT_EQ(item("bannerText")->property("text").toString(),
            "Tarnwick is waiting for another process to finish writing.");
  EXPECT_FALSE(shows("bannerDismiss"));
  shoot("banner-busy");
  // The notice was set while busy covered it, and it has to appear once busy ends: being outranked
  // must not discard it.
  model.setDatabaseBusy(false);
  QTest::qWait(0);
  EXPECT_EQ(item("bannerText")->property("text").toString(), "Alpha already uses that folder, so it’s open now.");

  // The test clock is moved past the notice's lifetime, with no real waiting. The install banner
  // then returns, because being covered is not the same as being dismissed.
  clock.advance(std::chrono::seconds(6));
  QTest::qWait(0);
  EXPECT_EQ(shell.bindings()->banner(), "installLocation");
  // A click is sent to a position on the window, so the banner must have stopped moving first or
  // the click could miss the button.
  ASSERT_TRUE(waitForStillScene(window()));
  click("bannerDismiss");
  EXPECT_TRUE(model.installBannerDismissed());
  // The binding is empty at once, while the banner item may still be on its way out, hence the
  // wait for the item alone.
  EXPECT_EQ(shell.bindings()->banner(), "");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shows("banner"); }));
}

TEST_F(RootViewTest, TheUsageQuestionOffersEnableAndNotNow) {
  openDatabase();
  project("Alpha", "TW");
  TarnwickApp& shell = start();
  refreshed();
  shell.model()->setShowUsagePrompt(true);
  // "opened" turns true when the popup has finished opening, later than "visible"; a click sent
  // during the transition might not land on its button. Closing is checked the other way round,
  // through "visible".
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("usageAlert")->property("opened").toBool(); }));
  EXPECT_EQ(item("usageAlertTitle")->property("text").toString(), "Track token usage per task?");
  EXPECT_EQ(item("usageNotNow")->property("title").toString(), "Not now");
  EXPECT_EQ(item("usageEnable")->property("title").toString(), "Enable");
  shoot("usage-alert");
  click("usageNotNow");
  EXPECT_FALSE(shell.model()->showUsagePrompt());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !find("usageAlert")->property("visible").toBool(); }));
}

TEST_F(RootViewTest, EscapeOnTheUsageQuestionAnswersNotNowAndStoresIt) {
  openDatabase();
  project("Alpha", "TW");
  TarnwickApp& shell = start();
  refreshed();
  // Key events go to the active window, so it is activated before Escape is sent.
  window()->requestActivate();
  shell.model()->setShowUsagePrompt(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("usageAlert")->property("opened").toBool(); }));
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !find("usageAlert")->property("visible").toBool(); }));
  EXPECT_FALSE(shell.model()->showUsagePrompt());
  // Stored as asked and answered "no": the next launch does not ask again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writer->setting("usage.tracking_enabled").has_value(); }));
  EXPECT_EQ(writer->setting("usage.first_run_prompted"), "1");
  EXPECT_EQ(writer->setting("usage.tracking_enabled"), "0");
  EXPECT_FALSE(shell.model()->usageTrackingEnabled());
}

TEST_F(RootViewTest, TheSheetCreatesATrimmedTaskAndStaysOpenOnFailure) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  model.newTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("newTaskSheet")->property("opened").toBool(); }));

  // A blank title finishes the future without creating anything, and the sheet stays open so the
  // user can go on typing. A finished future alone is therefore no sign of success.
  QFuture<void> blank = shell.model()->creation().createTask(" \n ", 2, TaskType::feature, "", {}, TaskStatus::todo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return blank.isFinished(); }));
  EXPECT_EQ(model.navigation().createSheet(), AppModel::CreateKind::task);

  QFuture<void> made =
      shell.model()->creation().createTask("  Fix  ", 1, TaskType::feature, "", {"one", "", "two"}, TaskStatus::todo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return made.isFinished(); }));
  EXPECT_FALSE(model.navigation().createSheet());
  // The sheet closes when the write is done, but the card arrives with a later board refresh. The
  // board pointer is tested first, since it may be null before a load.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model.boardRefresh().loaded() && !model.boardRefresh().loaded()->board.columns[0].cards.empty(); }));
  // This refers into the loaded board, which a refresh may replace, so the card is read before the
  // event loop runs again.
  const TaskCardVM& card = model.boardRefresh().loaded()->board.columns[0].cards.front();
  EXPECT_EQ(card.title, "Fix");
  EXPECT_EQ(card.priorityLabel, "P1");
  const std::vector<TaskCriterion> criteria =
      database->read([&](SQLite::Database& db) { return Queries::criteria(db, card.id); });
  ASSERT_EQ(criteria.size(), 2u);
  EXPECT_EQ(criteria[0].text, "one");
  EXPECT_EQ(criteria[1].text, "two");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !find("newTaskSheet")->property("visible").toBool(); }));

  // A write that throws (the project is gone) keeps the sheet, and the
  // notice tells why.
  model.newBug();
  model.navigation().setSelectedProjectID(std::string("no-such-project"));
  QFuture<void> failed = shell.model()->creation().createTask("Lost", 2, TaskType::feature, "", {}, TaskStatus::todo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }));
  EXPECT_EQ(model.navigation().createSheet(), AppModel::CreateKind::bug);
  // Only the opening words are compared, as the rest is the error's own text. On failure the whole
  // notice is printed.
  EXPECT_TRUE(model.notices().notice().value_or("").starts_with("Couldn\u2019t save your change: "))
      << model.notices().notice().value_or("");
  // The unknown project does not stay selected: the selection returns to Alpha, the one project
  // that exists.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.navigation().selectedProjectID() == alpha; }));
}

TEST_F(RootViewTest, TheTaskMenuCopiesKeysAndOpensTasksAndRevealUsesThePlatform) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string fix = task(alpha, "Fix login");
  TarnwickApp& shell = start();
  refreshed();
  // A known text is put on the pasteboard first, so the next check can pass only if the copy
  // really replaced it.
  pasteboard.setPlainText("before");
  // The menu's choices are signals, so emitting one takes the same path as a click on the entry,
  // without opening a menu.
  emit shell.taskMenuActions()->copyKey("TW-45");
  EXPECT_EQ(pasteboard.plainText(), "TW-45");
  emit shell.taskMenuActions()->open(QString::fromStdString(fix));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell.model()->navigation().openDetail().has_value(); }));
  EXPECT_EQ(shell.model()->navigation().openTaskID(), fix);
  shell.model()->revealProject("/tmp/some repo");
  EXPECT_EQ(reveal.revealed, std::vector<std::filesystem::path>{"/tmp/some repo"});
  EXPECT_EQ(shell.model()->noticeText(), "");
  // The fake platform now reports that it could not show the folder. The first call left the
  // notice empty, so the text checked below must come from this refusal.
  reveal.answers = false;
  shell.model()->revealProject("/tmp/some repo");
  EXPECT_EQ(shell.model()->noticeText(), SettingsTexts::noFileManager());
}

// Each entry of the task menu reaches the database through the root's one
// set of menu actions, without a dialog.
TEST_F(RootViewTest, TheTaskMenuEntriesWriteThroughTheModel) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  // Keys are numbered from the project's counter, so this has to run before the task is created.
  // It gives the task the key TW-45, which the prompt check at the end looks for.
  database->write([&](SQLite::Database& db) { db.exec("UPDATE projects SET next_number = 45"); });
  const std::string id = task(alpha, "Fix login");
  TarnwickApp& shell = start();
  refreshed();
  TaskMenuActions& menu = *shell.taskMenuActions();
  const QString qid = QString::fromStdString(id);
  ASSERT_EQ(shell.model()->boardRefresh().loaded()->board.columns[0].cards.front().key, "TW-45");

  // Each case pairs the choice with a test on the stored row, so success is judged by the database
  // and not by what the view shows.
  struct Case {
    const char* entry;
    std::function<void()> choose;
    std::function<bool(const Task&)> stored;
  };
  const std::vector<Case> cases = {
      {"Move to Done", [&] { emit menu.move(qid, "done"); }, [](const Task& t) { return t.status == TaskStatus::done; }},
      {"Priority P0", [&] { emit menu.setPriority(qid, 0); }, [](const Task& t) { return t.priority == 0; }},
      {"Archive", [&] { emit menu.archive(qid); }, [](const Task& t) { return t.archived; }},
      {"Delete", [&] { emit menu.deleteTask(qid); }, [](const Task& t) { return t.deletedAt.has_value(); }},
  };
  // Each step is taken once the one before is on the undo stack: an entry is
  // pushed when its board refresh ends, and refreshes may end out of order.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    c.choose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.stored(*storedTask(id)); })) << c.entry;
    // The count must be exactly i + 1: one undo entry per choice. An entry that pushed two steps,
    // or none, would fail here by name.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.undoStack()->count() == static_cast<int>(i + 1); })) << c.entry;
  }
  // Nothing asked for confirmation; undo on the window's stack is the way back.
  ASSERT_EQ(shell.undoStack()->count(), 4);
  // One undo takes back the deletion alone. The row can still be read because deleting only sets
  // deletedAt, and undoing clears it again.
  shell.undoStack()->undo();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !storedTask(id)->deletedAt; }));

  pasteboard.setPlainText("before");
  emit menu.copyPrompt(qid);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pasteboard.plainText().contains("TW-45"); }));
  // The copied mark belongs to the open task's own copy button; copying from the menu must leave
  // it alone.
  EXPECT_FALSE(shell.model()->detailPromptCopied());
}

// The open task's toolbar actions: reopen, mark done, copy, archive, delete.
TEST_F(RootViewTest, TheDetailActionsActOnTheOpenTask) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string done = task(alpha, "Shipped", TaskStatus::done);
  const std::string other = task(alpha, "Old idea");
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  // Waits for a loaded detail and for the right ID together, so a detail left from another task is
  // not taken for the new one.
  auto open = [&](const std::string& id) {
    model.openTask(QString::fromStdString(id));
    return QTest::qWaitFor([&] { return model.navigation().openDetail() && model.navigation().openTaskID() == id; });
  };

  // Without an open task nothing happens.
  model.startReopenOpenTask();
  model.startArchiveOpenTask();
  // The condition describes the change that must not come, and it has to stay false for the whole
  // 50 milliseconds; a single look could pass before a wrong write lands.
  EXPECT_TRUE(quietFor(50, [&] { return storedTask(done)->status != TaskStatus::done || storedTask(done)->archived; }));

  ASSERT_TRUE(open(done));
  model.startReopenOpenTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedTask(done)->status == TaskStatus::todo; }));
  EXPECT_DOUBLE_EQ(storedTask(done)->sortOrder, 1.0);
  // Reopening keeps the task on screen. Marking done, archiving and deleting close it, which is
  // why the task is opened again before each later action that needs one.
  EXPECT_TRUE(model.navigation().openDetail().has_value());

  model.copyOpenPrompt();
  // The first task created in the project has the key TW-1, so the copied prompt must be about the
  // open task and not the other one.
  EXPECT_TRUE(QTest::qWaitFor([&] { return pasteboard.plainText().contains("TW-1"); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.detailPromptVisible(); }));

  model.startMarkOpenDone();
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedTask(done)->status == TaskStatus::done; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().openDetail(); }));

  ASSERT_TRUE(open(done));
  model.startArchiveOpenTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedTask(done)->archived; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().openDetail(); }));

  ASSERT_TRUE(open(other));
  model.startDeleteOpenTask();
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedTask(other)->deletedAt.has_value(); }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model.navigation().openDetail(); }));
}

}  // namespace
}  // namespace tarnwick::test
