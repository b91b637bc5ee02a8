// Global hot keys on a virtual X server of the test's own, pressed with
// xdotool as a person would from another program.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/XcbGlobalHotKeys.h"

namespace tarnwick::test {
namespace {

class XcbGlobalHotKeysIT : public ::testing::Test {
 protected:
  void SetUp() override {
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp"});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 10000));
    display = ":" + QString::fromUtf8(server.readLine()).trimmed();
  }
  void TearDown() override {
    server.terminate();
    server.waitForFinished(5000);
  }
  void press(const QString& keys) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", {"key", keys});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
  }

  QProcess server;
  QString display;
};

TEST_F(XcbGlobalHotKeysIT, ARegisteredKeyCallsItsBindingUntilReleased) {
  XcbGlobalHotKeys hotKeys(display);
  ASSERT_TRUE(hotKeys.connected());
  int quickAdd = 0;
  ASSERT_TRUE(hotKeys.registerHotKey("quickAdd", QKeySequence("Ctrl+Alt+K"), [&] { ++quickAdd; }));
  EXPECT_EQ(hotKeys.keys("quickAdd"), QKeySequence("Ctrl+Alt+K"));

  press("ctrl+alt+k");
  ASSERT_TRUE(QTest::qWaitFor([&] { return quickAdd == 1; }, 5000));
  press("ctrl+k");  // other modifiers: not ours
  QTest::qWait(200);
  EXPECT_EQ(quickAdd, 1);

  hotKeys.unregisterHotKey("quickAdd");
  press("ctrl+alt+k");
  QTest::qWait(200);
  EXPECT_EQ(quickAdd, 1);
  EXPECT_TRUE(hotKeys.keys("quickAdd").isEmpty());
}

TEST_F(XcbGlobalHotKeysIT, KeysAnotherProgramHoldsCannotBeRegistered) {
  XcbGlobalHotKeys first(display);
  XcbGlobalHotKeys second(display);
  ASSERT_TRUE(first.registerHotKey("quickAdd", QKeySequence("Ctrl+Shift+Space"), [] {}));
  EXPECT_FALSE(second.registerHotKey("quickAdd", QKeySequence("Ctrl+Shift+Space"), [] {}));
  EXPECT_FALSE(second.registerHotKey("odd", QKeySequence("Ctrl+%"), [] {}));
}

TEST(XcbGlobalHotKeys, WithoutADisplayNothingIsRegistered) {
  XcbGlobalHotKeys hotKeys;  // the test environment has no DISPLAY
  EXPECT_FALSE(hotKeys.connected());
  EXPECT_FALSE(hotKeys.registerHotKey("quickAdd", QKeySequence("Ctrl+Alt+K"), [] {}));
}

}  // namespace
}  // namespace tarnwick::test
