// The log-in entry: written whole with a safely quoted program path, found
// again, and removed.
#include <gtest/gtest.h>

#include "platform/AutostartLoginItem.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

TEST(AutostartLoginItem, WritesFindsAndRemovesItsEntry) {
  TempDir config;
  ScopedEnv variable("XDG_CONFIG_HOME", config.path().string());
  AutostartLoginItem item("/home/pat/Applications/Tarnwick.app/Contents/MacOS/Tarnwick");
  EXPECT_FALSE(item.isEnabled());
  ASSERT_TRUE(item.setEnabled(true));
  EXPECT_TRUE(item.isEnabled());
  const std::string text = readFile(config / "autostart/tarnwick.desktop");
  EXPECT_NE(text.find("Exec=\"/home/pat/Applications/Tarnwick.app/Contents/MacOS/Tarnwick\"\n"), std::string::npos);
  ASSERT_TRUE(item.setEnabled(false));
  EXPECT_FALSE(item.isEnabled());
  EXPECT_TRUE(item.setEnabled(false));
}

TEST(AutostartLoginItem, QuotesEveryCharacterTheLauncherWouldReadItself) {
  struct Case {
    std::string path;
    std::string exec;
  };
  const std::vector<Case> cases{
      {"/opt/My Apps/Tarnwick", "\"/opt/My Apps/Tarnwick\""},
      {"/a\"b", "\"/a\\\\\"b\""},
      {"/a$HOME`x`", "\"/a\\\\$HOME\\\\`x\\\\`\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},
      {"/100%", "\"/100%%\""},
  };
  for (const Case& c : cases) EXPECT_EQ(AutostartLoginItem::execArgument(c.path), c.exec) << c.path;
}

}  // namespace
}  // namespace tarnwick::test
