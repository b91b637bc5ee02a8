#pragma once
// A model on a real database file in a fresh temp home, with a fake clock set
// to the real time, an application in the background and recording
// notifications and clipboard.
#include <chrono>
#include <functional>
#include <memory>

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "support/app/FakePasteboard.h"
#include "support/app/FakeUserNotifications.h"
#include "model/platform/Platform.h"

namespace tarnwick::test {

class ServicesTest : public TempEnvTest {
 protected:
  ServicesTest() : database_(TarnwickDatabase::open(support() / "tarnwick.sqlite")), writer_(database_) {
    QSettings().clear();
    application_.setActive(false);
    application_.setBundlePath(std::filesystem::path(TARNWICK_BUILD_DIR) / "Tarnwick.app");
  }
  ~ServicesTest() override { QSettings().clear(); }

  // The model, made on first use so a test can prepare the application first.
  AppModel& model() {
    if (!model_) {
      Platform platform;
      platform.clock = &clock_;
      platform.application = &application_;
      platform.notifications = &notifications_;
      platform.pasteboard = &pasteboard_;
      model_ = std::make_unique<AppModel>(database_, AppModel::defaultYou(), false, std::nullopt, platform);
    }
    return *model_;
  }

  // Waits (running the event loop) until `done` holds; false after `seconds`.
  static bool waitFor(const std::function<bool()>& done, int seconds = 10) {
    return QTest::qWaitFor(done, seconds * 1000);
  }
  template <class T>
  static bool finish(QFuture<T> future, int seconds = 20) {
    return waitFor([&] { return future.isFinished(); }, seconds);
  }

  std::shared_ptr<TarnwickDatabase> database_;
  Writer writer_;
  FakeClock clock_{std::chrono::system_clock::now()};
  FakeApplicationState application_;
  FakeUserNotifications notifications_;
  FakePasteboard pasteboard_;
  std::unique_ptr<AppModel> model_;
};

}  // namespace tarnwick::test
