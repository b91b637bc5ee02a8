#pragma once
// A model over a real database file in a temp support folder, with a fake
// clock, an in-memory pasteboard, a scripted folder chooser and a real undo
// stack. Helpers wait for the model's futures with the event loop running.
#include <memory>
#include <optional>
#include <string>

#include <QFuture>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "support/app/FakeFileChooser.h"
#include "support/app/FakePasteboard.h"
#include "model/platform/Platform.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"

namespace tarnwick::test {

class ActionsFixture : public ::testing::Test {
 protected:
  ActionsFixture();
  ~ActionsFixture() override;

  // The model, made on first use; the undo stack is attached.
  AppModel& model();
  // A model without a database.
  std::unique_ptr<AppModel> makeModelWithoutDatabase();

  Project createProject(const std::string& name, const std::string& prefix,
                        const std::optional<std::string>& repo = std::nullopt);
  Task addTask(const std::string& projectId, const std::string& title, TaskStatus status = TaskStatus::todo,
               int64_t priority = 2);
  // The task row as stored now (archived and trashed too).
  Task row(const std::string& taskId);
  // Selects the project and waits for its board.
  void show(const std::string& projectId);
  // Runs one statement on the database file through its own connection.
  void exec(const std::string& sql);

  // Waits (event loop running) until the future is done; fails after 15 s.
  static void finish(QFuture<void> future);
  template <class T>
  static T finish(QFuture<T> future) {
    waitFinished([&] { return future.isFinished(); });
    return future.result();
  }
  // Lets queued events run (undo and command tasks start on the next turn)
  // until `done` holds; fails after 15 s.
  static bool waitUntil(const std::function<bool()>& done);
  static void waitFinished(const std::function<bool()>& finished);

  std::filesystem::path supportDir() const { return dir_.path() / "support"; }

  TempDir dir_;
  FakeClock clock_;
  FakeApplicationState application_;
  FakePasteboard pasteboard_;
  FakeFileChooser chooser_;
  std::shared_ptr<TarnwickDatabase> database_;
  std::shared_ptr<Writer> writer_;
  QUndoStack undo_;

 private:
  std::unique_ptr<AppModel> model_;
};

}  // namespace tarnwick::test
