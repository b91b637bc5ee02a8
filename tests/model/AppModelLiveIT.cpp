// Live updates: another process's writes reach the board through the change
// signal, commits without a signal through the poll while the window is seen.
#include "ModelFixture.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/bridge/KeyedListModel.h"
#include "model/Notices.h"
#include "model/ProjectEdits.h"

#include <QProcess>
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// Runs the TaskEditor helper program to its end; returns its standard output.
QString runEditor(const std::filesystem::path& databaseFile, const QStringList& arguments) {
  QProcess editor;
  editor.setProgram(QString::fromStdString(binPath("TaskEditor").string()));
  editor.setArguments(QStringList{QString::fromStdString(databaseFile.string())} + arguments);
  editor.start();
  EXPECT_TRUE(editor.waitForFinished(20000));
  EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
  return QString::fromUtf8(editor.readAllStandardOutput()).trimmed();
}

// The clock is the fixture's fake one and never moves here, so no poll can
// run: the write can only arrive through the other process's change signal.
// How fast it arrives is not bounded here: on a loaded machine a bound in
// seconds measures the load as much as the app.
TEST_F(ModelTest, AnotherProcessesWriteShowsThroughItsChangeSignalWithoutAPoll) {
  const std::string p = project("Tarn", "TW");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  runEditor(databaseFile, {"add", QString::fromStdString(p), "From the agent"});
  ASSERT_TRUE(waitUntil([&] { return boardHolds("From the agent"); }));
  (void)m;
}

TEST_F(ModelTest, ACommitWithoutSignalShowsAfterTheNextPollWhileVisibleAndActive) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Quiet");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  changeSignalsDrained();
  plainSQL("UPDATE tasks SET title = 'Renamed quietly' WHERE id = '" + id + "'");
  EXPECT_TRUE(quietFor(100, [&] { return boardHolds("Renamed quietly"); })) << "shown before the poll";
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return boardHolds("Renamed quietly"); }));
  (void)m;
}

// The database file deleted under the running app and made again by another
// process (a helper's next write): the next poll shows the file now at the
// path, and the app's own writes go there, not into the file that is gone.
TEST_F(ModelTest, ADatabaseFileReplacedUnderTheAppIsFollowedAtTheNextPoll) {
  const std::string p = project("Tarn", "TW");
  task(p, "Old card");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  changeSignalsDrained();
  removeDatabaseFiles(databaseFile);
  {
    auto other = TarnwickDatabase::open(databaseFile);
    Writer otherWriter(other);
    const std::string fresh = otherWriter.createProject("Fresh", std::nullopt, std::string("FR"), "human").project.id;
    otherWriter.addTasks(fresh, {TaskInput("New card")}, "human");
  }
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return boardHolds("New card"); }));
  EXPECT_FALSE(boardHolds("Old card"));

  ASSERT_TRUE(finished(m.projects().rename(m.boardRefresh().loaded()->project.id, "Renamed")));
  SQLite::Database check(databaseFile.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT name FROM projects").getString(), "Renamed");
}

// Another user's SQLite file linked in place of the database under the
// running app: the poll does not switch to it, the board stays, an edit is
// refused with a sentence that says why, and the file is left byte for byte.
TEST_F(ModelTest, ALinkToAnotherUsersFilePutInPlaceIsNeverOpened) {
  const std::string p = project("Tarn", "TW");
  task(p, "Old card");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  changeSignalsDrained();
  const std::filesystem::path book = databaseFile.parent_path() / "other" / "contacts.sqlite";
  std::filesystem::create_directories(book.parent_path());
  {
    SQLite::Database db(book.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE contacts (name TEXT, phone TEXT)");
  }
  ASSERT_EQ(::chown(book.c_str(), 65534, 65534), 0);
  const std::string before = readFile(book);
  removeDatabaseFiles(databaseFile);
  std::filesystem::create_symlink(book, databaseFile);

  for (int i = 0; i < 3; ++i) {
    clock.advance(1s);
    // The tick's read ends with the next tick set.
    ASSERT_TRUE(waitUntil([&] { return !clock.pendingDelays().empty(); }));
  }
  EXPECT_TRUE(boardHolds("Old card"));
  finished(m.projects().rename(m.boardRefresh().loaded()->project.id, "Renamed"));
  const std::string sentence = "The database file " + databaseFile.string() + " is a link to " + book.string() +
                               ", which belongs to another user, so Tarnwick won't open it.";
  EXPECT_TRUE(waitUntil([&] { return m.notices().notice().value_or("").find(sentence) != std::string::npos; }))
      << m.notices().notice().value_or("");
  EXPECT_EQ(readFile(book), before);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(book.string() + suffix)) << suffix;
  }
}

QStringList warnings;
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) warnings << text;
}

// A signal folder the app must not use (here a symbolic link): the app says
// so in its log, once, and the poll keeps the board live.
TEST_F(ModelTest, AChangeSignalThatCannotBeSetUpIsLogged) {
  TempDir runtimeFolder;
  std::filesystem::create_directories(runtimeFolder / "elsewhere");
  std::filesystem::create_directories(runtimeFolder / "tarnwick");
  std::filesystem::create_directory_symlink(runtimeFolder / "elsewhere", runtimeFolder.path() / "tarnwick" / "notify");
  ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", runtimeFolder.path().string());
  warnings.clear();
  QtMessageHandler previous = qInstallMessageHandler(keepWarning);
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Quiet");
  makeModel(/*liveUpdates=*/true);
  qInstallMessageHandler(previous);
  ASSERT_EQ(warnings.size(), 1) << warnings.join("\n").toStdString();
  const std::string line = warnings.front().toStdString();
  const std::string folder = (runtimeFolder.path() / "tarnwick" / "notify" / "app.tarnwick.db.changed").string();
  EXPECT_EQ(line.rfind("Live updates: the change signal could not be set up in " + folder + " (", 0), 0u) << line;
  EXPECT_TRUE(line.ends_with("); the board follows the database by polling.")) << line;

  refreshed();
  plainSQL("UPDATE tasks SET title = 'Polled' WHERE id = '" + id + "'");
  clock.advance(1s);
  ASSERT_TRUE(waitUntil([&] { return boardHolds("Polled"); }));
}

TEST_F(ModelTest, WhileHiddenThePollReadsNothingAndSlowsDown) {
  const std::string p = project("Tarn", "TW");
  const std::string id = task(p, "Quiet");
  AppModel& m = makeModel(/*liveUpdates=*/true);
  refreshed();
  changeSignalsDrained();
  m.setWindowVisible(false);
  clock.advance(1s);  // the running 1 s sleep ends; from now on 5 s
  plainSQL("UPDATE tasks SET title = 'Unseen' WHERE id = '" + id + "'");
  EXPECT_EQ(clock.pendingDelays(), (std::vector<std::chrono::nanoseconds>{5s}));
  clock.advance(5s);
  clock.advance(5s);
  EXPECT_TRUE(quietFor(100, [&] { return boardHolds("Unseen"); })) << "read while hidden";

  m.setWindowVisible(true);
  clock.advance(5s);  // the slow sleep ends, now visible: the version is read
  ASSERT_TRUE(waitUntil([&] { return boardHolds("Unseen"); }));
}

TEST_F(ModelTest, UsageFiguresKeptAcrossRefreshesMatchAFreshLoadAfterTheHelperMovesTasks) {
  QSettings().setValue(QStringLiteral("showTokensOnCards"), true);
  const std::string p = project("Tarn", "TW");
  WritePlanResult first = writer->writePlan(p, "First", "", std::nullopt, std::nullopt,
                                            {TaskInput("One", "", 2, TaskType::feature, TaskStatus::todo,
                                                       std::nullopt, "M1"),
                                             TaskInput("Two")},
                                            "human");
  WritePlanResult second = writer->writePlan(p, "Second", "", std::nullopt, std::nullopt, {TaskInput("Three")}, "human");
  AppModel& m = makeModel();
  refreshed();
  std::map<std::string, std::string> idByTitle;
  for (const ColumnVM& column : m.boardRefresh().loaded()->board.columns) {
    for (const TaskCardVM& card : column.cards) idByTitle[card.title] = card.id;
  }
  const std::string now = Timestamp::string(clock.now());
  auto usageRow = [&](const std::string& key, const std::string& taskId, int tokens) {
    plainSQL("INSERT INTO token_usage (message_key, project_id, task_id, agent_id, session_id, model, input, output, "
             "cache_write, cache_read, at, phase) VALUES ('" + key + "', '" + p + "', '" + taskId +
             "', 'claude_code', 's1', 'claude-sonnet-4-5', " + std::to_string(tokens) + ", 10, 0, 0, '" + now +
             "', 'in_progress')");
  };
  usageRow("k1", idByTitle["One"], 1000);
  usageRow("k2", idByTitle["Two"], 2000);
  m.boardRefresh().bumpUsageGeneration();
  refreshed();

  runEditor(databaseFile, {"plan", QString::fromStdString(idByTitle["One"]), QString::fromStdString(second.plan.id)});
  runEditor(databaseFile, {"complete", QString::fromStdString(idByTitle["Two"])});
  refreshed();

  auto expectMatchesFreshLoad = [&] {
    auto fresh = LiveBoardLoader::load(*database, p, AppModel::defaultYou(), m.now(), UserCalendar::current(), true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(m.boardRefresh().loaded()->board, fresh->board);
    EXPECT_EQ(m.boardRefresh().loaded()->planRows, fresh->planRows);
    EXPECT_EQ(m.boardRefresh().loaded()->milestoneRows, fresh->milestoneRows);
  };
  expectMatchesFreshLoad();
  bool sawUsage = false;
  for (const ColumnVM& column : m.boardRefresh().loaded()->board.columns) {
    for (const TaskCardVM& card : column.cards) sawUsage = sawUsage || card.usageText.has_value();
  }
  EXPECT_TRUE(sawUsage);
  EXPECT_TRUE(m.boardRefresh().loaded()->board.weekTokensSummary.has_value());

  // Rows the app writes itself count from the next refresh on.
  usageRow("k3", idByTitle["One"], 500000);
  m.boardRefresh().bumpUsageGeneration();
  refreshed();
  expectMatchesFreshLoad();
  (void)first;
}

}  // namespace
}  // namespace tarnwick::test
