/*
 * Builds the world the task action tests run in: a real database file in a temp folder, fake
 * platform services and one undo stack. Set-up helpers write through the fixture's own Writer, so
 * a loaded board learns of their rows only after a refresh. Reads of a row go straight to the
 * database, so tests compare what is stored and not what the model believes. The wait helpers keep
 * the event loop turning, which the model's futures need to finish.
 */
#include "model/ActionsFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <QTest>

#include "data/Queries.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick::test {

namespace {

const std::string human(Actor::human);

}  // namespace

// The folders must exist before the database is opened inside one of them. Home and environment
// point into the temp folder, and they are set before the first model is built.
ActionsFixture::ActionsFixture() {
  const std::filesystem::path home = dir_.path() / "home";
  std::filesystem::create_directories(supportDir());
  std::filesystem::create_directories(home);
  application_.setHomeDirectory(home);
  application_.setBundlePath(home / "Applications" / "Tarnwick.app");
  application_.setEnvironment({{"HOME", home.string()}, {"TARNWICK_SUPPORT_DIR", supportDir().string()}});
  database_ = TarnwickDatabase::open(supportDir() / "tarnwick.sqlite");
  writer_ = std::make_shared<Writer>(database_);
}

// The model goes first, while the fakes and the undo stack it points to are still alive. Members
// die in reverse order, so the temp folder, declared first, is removed last.
ActionsFixture::~ActionsFixture() {
  model_.reset();
  // Background jobs hold the database; let them end before the folder goes.
  QThreadPool::globalInstance()->waitForDone();
}

// The platform holds plain pointers to the fixture's fakes, so no model built from it may outlive
// the fixture.
static Platform platformOf(FakeClock& clock, FakeApplicationState& application, FakePasteboard& pasteboard,
                    FakeFileChooser& chooser) {
  Platform platform;
  platform.clock = &clock;
  platform.application = &application;
  platform.pasteboard = &pasteboard;
  platform.fileChooser = &chooser;
  return platform;
}

AppModel& ActionsFixture::model() {
  if (!model_) {
    model_ = std::make_unique<AppModel>(database_, AppModel::defaultYou(), false, std::nullopt,
                                        platformOf(clock_, application_, pasteboard_, chooser_));
    model_->actions().setUndoManager(&undo_);
  }
  return *model_;
}

std::unique_ptr<AppModel> ActionsFixture::makeModelWithoutDatabase() {
  auto model = std::make_unique<AppModel>(nullptr, AppModel::defaultYou(), false, std::nullopt,
                                          platformOf(clock_, application_, pasteboard_, chooser_));
  model->actions().setUndoManager(&undo_);
  return model;
}

Project ActionsFixture::createProject(const std::string& name, const std::string& prefix,
                                    const std::optional<std::string>& repo) {
  return writer_->createProject(name, repo, prefix, human).project;
}

Task ActionsFixture::addTask(const std::string& projectId, const std::string& title, TaskStatus status,
                           int64_t priority) {
  Task task = writer_->addTasks(projectId, {TaskInput(title, {}, priority)}, human).front();
  if (status != TaskStatus::todo) {
    TaskUpdate update;
    update.status = status;
    task = writer_->updateTask(task.id, update, human);
  }
  return task;
}

// The id must name a stored task, as the optional result is dereferenced unchecked.
Task ActionsFixture::row(const std::string& taskId) {
  return database_->read([&](SQLite::Database& db) { return *Queries::task(db, taskId); });
}

void ActionsFixture::show(const std::string& projectId) {
  model().navigation().setSelectedProjectID(projectId);
  finish(model().boardRefresh().refresh());
  ASSERT_TRUE(model().boardRefresh().loaded());
  ASSERT_EQ(model().boardRefresh().loaded()->project.id, projectId);
}

void ActionsFixture::exec(const std::string& sql) {
  SQLite::Database db((supportDir() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
  // The app's background work (search upkeep) may hold the write lock for a moment.
  db.setBusyTimeout(5000);
  db.exec(sql);
}

void ActionsFixture::finish(QFuture<void> future) {
  waitFinished([&] { return future.isFinished(); });
}

// A timeout is recorded as a failure but does not end the test.
void ActionsFixture::waitFinished(const std::function<bool()>& finished) {
  const bool done = QTest::qWaitFor(finished, 15000);
  EXPECT_TRUE(done) << "the model's future did not finish";
}

// Only reports the outcome: false after 15 seconds, so the caller has to assert on it.
bool ActionsFixture::waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }

}  // namespace tarnwick::test
