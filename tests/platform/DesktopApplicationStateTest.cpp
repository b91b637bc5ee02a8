// The running application as the model sees it.
#include <cstdlib>

#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/DesktopApplicationState.h"

namespace tarnwick::test {
namespace {

TEST(DesktopApplicationState, ReportsThisProcessesHomeAndEnvironment) {
  DesktopApplicationState state;
  EXPECT_EQ(state.homeDirectory(), std::filesystem::path(std::getenv("HOME")));
  const auto environment = state.environment();
  ASSERT_TRUE(environment.count("TARNWICK_SUPPORT_DIR"));
  EXPECT_EQ(environment.at("TARNWICK_SUPPORT_DIR"), std::getenv("TARNWICK_SUPPORT_DIR"));
  EXPECT_FALSE(state.bundlePath().empty());
  // An offscreen test program has no focused window.
  EXPECT_EQ(state.isActive(), QGuiApplication::applicationState() == Qt::ApplicationActive);
}

}  // namespace
}  // namespace tarnwick::test
