#include "model/ModelFixture.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <QTest>

#include "data/Queries.h"

namespace tarnwick::test {

namespace {

const std::string human(Actor::human);

}  // namespace

ModelFixture::ModelFixture() : application_(dir_.path() / "home") {
  // Both folders must exist before the database file is opened inside the first one.
  std::filesystem::create_directories(supportDir());
  std::filesystem::create_directories(dir_.path() / "home");
  application_.env()["TARNWICK_SUPPORT_DIR"] = supportDir().string();
  database_ = TarnwickDatabase::open(supportDir() / "tarnwick.sqlite");
  writer_ = std::make_shared<Writer>(database_);
}

ModelFixture::~ModelFixture() {
  model_.reset();
  // Background jobs hold the database; let them end before the folder goes.
  QThreadPool::globalInstance()->waitForDone();
}

Platform platformOf(ManualClock& clock, StubApplicationState& application, FakePasteboard& pasteboard,
                    FakeFileChooser& chooser) {
  Platform platform;
  platform.clock = &clock;
  platform.application = &application;
  platform.pasteboard = &pasteboard;
  platform.fileChooser = &chooser;
  return platform;
}

AppModel& ModelFixture::model() {
  if (!model_) {
    model_ = std::make_unique<AppModel>(database_, AppModel::defaultYou(), false, std::nullopt,
                                        platformOf(clock_, application_, pasteboard_, chooser_));
    model_->setUndoManager(&undo_);
  }
  return *model_;
}

std::unique_ptr<AppModel> ModelFixture::makeModelWithoutDatabase() {
  auto model = std::make_unique<AppModel>(nullptr, AppModel::defaultYou(), false, std::nullopt,
                                          platformOf(clock_, application_, pasteboard_, chooser_));
  model->setUndoManager(&undo_);
  return model;
}

Project ModelFixture::createProject(const std::string& name, const std::string& prefix,
                                    const std::optional<std::string>& repo) {
  return writer_->createProject(name, repo, prefix, human).project;
}

Task ModelFixture::addTask(const std::string& projectId, const std::string& title, TaskStatus status,
                           int64_t priority) {
  Task task = writer_->addTasks(projectId, {TaskInput(title, {}, priority)}, human).front();
  if (status != TaskStatus::todo) {
    TaskUpdate update;
    update.status = status;
    task = writer_->updateTask(task.id, update, human);
  }
  return task;
}

Task ModelFixture::row(const std::string& taskId) {
  // The result is dereferenced unchecked, so the id must belong to an existing task.
  return database_->read([&](SQLite::Database& db) { return *Queries::task(db, taskId); });
}

void ModelFixture::show(const std::string& projectId) {
  model().setSelectedProjectID(projectId);
  // Selecting a project is followed by an explicit refresh, so the board is loaded before it is
  // checked. A failed assertion leaves only this method, not the calling test.
  finish(model().refresh());
  ASSERT_TRUE(model().loaded());
  ASSERT_EQ(model().loaded()->project.id, projectId);
}

void ModelFixture::exec(const std::string& sql) {
  // A separate connection goes around the writer and the model's own database object.
  SQLite::Database db((supportDir() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
  db.exec(sql);
}

void ModelFixture::finish(QFuture<void> future) {
  waitFinished([&] { return future.isFinished(); });
}

void ModelFixture::waitFinished(const std::function<bool()>& finished) {
  // Waiting this way keeps events running, which a blocking wait on the future would not. A
  // timeout is recorded as a failure, but the test continues.
  const bool done = QTest::qWaitFor(finished, 15000);
  EXPECT_TRUE(done) << "the model's future did not finish";
}

bool ModelFixture::waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }

}  // namespace tarnwick::test
