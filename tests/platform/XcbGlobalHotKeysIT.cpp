// Global hot keys on the test program's own virtual X server (the X11 run),
// pressed with xdotool as a person would from another program; and what
// happens without X11.
#include <cstdlib>

#include <xcb/xcb.h>

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/XcbGlobalHotKeys.h"
#include "support/app/PrivateXServer.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

class XcbGlobalHotKeysX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateXServer::wanted()) GTEST_SKIP() << "runs on a private X server (TARNWICK_TEST_X11)";
  }
  static void xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
  }
};

TEST_F(XcbGlobalHotKeysX11, AKeyFiresOnReleaseUntilUnregistered) {
  XcbGlobalHotKeys hotKeys;
  ASSERT_TRUE(hotKeys.connected());
  int fired = 0;
  ASSERT_TRUE(hotKeys.registerHotKey("quickAdd", QKeySequence("Ctrl+Alt+K"), [&] { ++fired; }));
  EXPECT_EQ(hotKeys.keys("quickAdd"), QKeySequence("Ctrl+Alt+K"));

  xdotool({"keydown", "ctrl+alt+k"});
  EXPECT_TRUE(quietFor(200, [&] { return fired != 0; })) << "fires on release, not on press";
  // The modifiers go up before the key: still ours.
  xdotool({"keyup", "ctrl+alt"});
  xdotool({"keyup", "k"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 5000));

  xdotool({"key", "ctrl+k"});  // other modifiers: not ours
  EXPECT_TRUE(quietFor(200, [&] { return fired != 1; }));

  hotKeys.unregisterHotKey("quickAdd");
  xdotool({"key", "ctrl+alt+k"});
  EXPECT_TRUE(quietFor(200, [&] { return fired != 1; })) << "fires after it was given up";
  EXPECT_TRUE(hotKeys.keys("quickAdd").isEmpty());
}

TEST_F(XcbGlobalHotKeysX11, KeysAnotherProgramHoldsAreNotRegistered) {
  // Another client grabs Ctrl+Shift+Space on the root window first.
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  xcb_void_cookie_t grab = xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                                XCB_GRAB_ANY, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  std::free(xcb_request_check(other, grab));
  XcbGlobalHotKeys hotKeys;

  EXPECT_FALSE(hotKeys.registerHotKey("quickAdd", QKeySequence("Ctrl+Shift+Space"), [] {}));
  EXPECT_TRUE(hotKeys.keys("quickAdd").isEmpty());
  EXPECT_FALSE(hotKeys.registerHotKey("odd", QKeySequence("Ctrl+%"), [] {}));
  EXPECT_TRUE(hotKeys.registerHotKey("free", QKeySequence("Ctrl+Alt+J"), [] {}));
  xcb_disconnect(other);
}

TEST(XcbGlobalHotKeys, OutsideX11NothingIsRegisteredAndNothingFails) {
  if (PrivateXServer::wanted()) GTEST_SKIP() << "the offscreen run's case";
  XcbGlobalHotKeys hotKeys;  // offscreen platform, no DISPLAY
  EXPECT_FALSE(hotKeys.connected());
  EXPECT_FALSE(hotKeys.registerHotKey("quickAdd", QKeySequence("Ctrl+Alt+K"), [] {}));
  EXPECT_TRUE(hotKeys.keys("quickAdd").isEmpty());
  hotKeys.unregisterHotKey("quickAdd");
}

}  // namespace
}  // namespace tarnwick::test
