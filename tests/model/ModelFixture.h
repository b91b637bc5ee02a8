#pragma once
// What every model test starts from: a real database file in a temp folder
// filled through the Writer, a fake clock and application state, and a model
// built on them. Waiting helpers spin the event loop (never sleep blindly).
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include <QFuture>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "support/app/FakeSystemAppearance.h"
#include "support/app/SeedLibrary.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {

// Spins the event loop until `done` or 10 s; returns `done`'s last answer.
template <class F>
bool waitUntil(F&& done, int timeoutMs = 10000) {
  return QTest::qWaitFor(std::forward<F>(done), timeoutMs);
}

inline bool finished(QFuture<void> future, int timeoutMs = 10000) {
  return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

class ModelTest : public ::testing::Test, public SeedsThroughWriter {
 protected:
  ModelTest() {
    databaseFile = folder / "tarnwick.sqlite";
    database = TarnwickDatabase::open(databaseFile);
    writer = std::make_shared<Writer>(database);
    QSettings().remove(QStringLiteral("showTokensOnCards"));
  }
  ~ModelTest() override {
    model.reset();
    QSettings().remove(QStringLiteral("showTokensOnCards"));
  }

  Platform platform() {
    Platform p;
    p.clock = &clock;
    p.application = &application;
    p.appearance = &appearance;
    return p;
  }

  AppModel& makeModel(bool liveUpdates = false, bool withDatabase = true) {
    model = std::make_unique<AppModel>(withDatabase ? database : nullptr, AppModel::defaultYou(), liveUpdates,
                                       std::nullopt, platform());
    return *model;
  }

  // Refreshes and waits for the refresh to end.
  void refreshed() { ASSERT_TRUE(finished(model->boardRefresh().refresh())); }

  // Lets the change signals of the writes made so far arrive and the reads
  // they start end: no board read has started for 100 ms. Replaces the
  // model's board-load hook for that time.
  void changeSignalsDrained() {
    auto loads = std::make_shared<std::atomic<int>>(0);
    model->boardRefresh().setBoardLoadHook([loads](int) { ++*loads; });
    ASSERT_TRUE(stillFor(100, [&] { return loads->load(); })) << "the board is read again and again";
    model->boardRefresh().setBoardLoadHook({});
  }

  const Writer& seedingWriter() const override { return *writer; }
  // Runs SQL on a connection of its own: a commit that posts no change signal.
  void plainSQL(const std::string& sql) {
    SQLite::Database db(databaseFile.string(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(5000);
    db.exec(sql);
  }
  // Ids of the cards in column `column` (0 todo ... 3 done) of the loaded board.
  std::vector<std::string> columnIds(int column) const {
    std::vector<std::string> ids;
    if (!model->boardRefresh().loaded()) return ids;
    for (const TaskCardVM& card : model->boardRefresh().loaded()->board.columns[static_cast<size_t>(column)].cards) {
      ids.push_back(card.id);
    }
    return ids;
  }
  bool boardHolds(const std::string& taskTitle) const {
    if (!model->boardRefresh().loaded()) return false;
    for (const ColumnVM& column : model->boardRefresh().loaded()->board.columns) {
      for (const TaskCardVM& card : column.cards) {
        if (card.title == taskTitle) return true;
      }
    }
    for (const TaskCardVM& card : model->boardRefresh().loaded()->backlogCards) {
      if (card.title == taskTitle) return true;
    }
    return false;
  }

  TempDir folder;
  std::filesystem::path databaseFile;
  std::shared_ptr<TarnwickDatabase> database;
  std::shared_ptr<Writer> writer;
  FakeClock clock;
  FakeApplicationState application;
  FakeSystemAppearance appearance;
  std::unique_ptr<AppModel> model;
};

}  // namespace tarnwick::test
