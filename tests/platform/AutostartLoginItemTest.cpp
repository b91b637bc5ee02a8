// The log-in entry: written whole with a safely quoted program path, read
// back the way a launcher reads it, and removed.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/AutostartLoginItem.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

// Returns the raw value of the first Exec line, or an empty string if there is none. The leading
// line break keeps a key such as TryExec from matching and, with "Exec=", makes up the 6
// characters skipped. If no line break follows, the length becomes very large and substr stops at
// the end of the text.
std::string execLine(const std::string& text) {
  const size_t start = text.find("\nExec=");
  if (start == std::string::npos) return {};
  const size_t end = text.find('\n', start + 1);
  return text.substr(start + 6, end - start - 6);
}

TEST(AutostartLoginItem, WritesAnEntryThatRunsThisProgramAndRemovesIt) {
  TempDir config;
  // Points the entry at a temporary folder, so the test leaves the login items of the person
  // running it alone.
  ScopedEnv variable("XDG_CONFIG_HOME", config.path().string());
  // Holds spaces, quotes, a percent sign and a dollar sign, each of which would change the command
  // if written plainly.
  const std::string program = (config / "My \"Apps\" 100%/$HOME/Tarnwick.app/Contents/MacOS/Tarnwick").string();
  AutostartLoginItem item(program);
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  ASSERT_TRUE(item.setEnabled(true));
  EXPECT_EQ(item.status(), LoginItemStatus::enabled);
  const auto arguments = AutostartLoginItem::execArguments(execLine(readFile(config / "autostart/tarnwick.desktop")));
  ASSERT_TRUE(arguments.has_value());
  // Exactly one argument: the spaces did not split the path, and nothing in it was expanded.
  EXPECT_EQ(*arguments, std::vector<std::string>{program});
  ASSERT_TRUE(item.setEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(config / "autostart/tarnwick.desktop"));
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
  // Removing an entry that is already gone counts as success.
  EXPECT_TRUE(item.setEnabled(false));
}

TEST(AutostartLoginItem, CountsOnlyAVisibleEntryThatRunsThisProgram) {
  TempDir config;
  ScopedEnv variable("XDG_CONFIG_HOME", config.path().string());
  std::filesystem::create_directories(config / "autostart");
  struct Case {
    std::string text;
    LoginItemStatus status;
  };
  // Quotes are optional and a field code such as %U is ignored. A hidden entry, another program,
  // an unclosed quote, a missing Exec or an Exec in another group all count as not registered.
  const std::vector<Case> cases{
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/Tarnwick\"\n", LoginItemStatus::enabled},
      {"[Desktop Entry]\nExec=/opt/Tarnwick %U\n", LoginItemStatus::enabled},
      {"[Desktop Entry]\nExec=\"/opt/Tarnwick\"\nHidden = true\n", LoginItemStatus::notRegistered},
      {"[Desktop Entry]\nExec=\"/opt/Other\"\n", LoginItemStatus::notRegistered},
      {"[Desktop Entry]\nExec=\"/opt/Tarnwick\n", LoginItemStatus::notRegistered},
      {"[Desktop Entry]\nName=Tarnwick\n", LoginItemStatus::notRegistered},
      {"[Other]\nExec=/opt/Tarnwick\n", LoginItemStatus::notRegistered},
  };
  // One object serves all the rows, so status() has to read the file afresh on each call.
  AutostartLoginItem item("/opt/Tarnwick");
  for (const Case& c : cases) {
    std::ofstream(config / "autostart/tarnwick.desktop", std::ios::trunc) << c.text;
    EXPECT_EQ(item.status(), c.status) << c.text;
  }
}

TEST(AutostartLoginItem, QuotesEveryCharacterTheLauncherWouldReadItself) {
  struct Case {
    std::string path;
    std::string exec;
  };
  // Two layers of escaping apply. Quoting puts a backslash before a quote, dollar sign, backtick
  // or backslash, then the entry's string rules double each backslash. So one backslash in a path
  // becomes four in the file, and a percent sign becomes two.
  const std::vector<Case> cases{
      {"/opt/My Apps/Tarnwick", "\"/opt/My Apps/Tarnwick\""},
      {"/a\"b", "\"/a\\\\\"b\""},
      {"/a$HOME`x`", "\"/a\\\\$HOME\\\\`x\\\\`\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},
      {"/100%", "\"/100%%\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutostartLoginItem::execArgument(c.path), c.exec) << c.path;
    // Reading the written form must give back the path, so the two functions have to change
    // together.
    EXPECT_EQ(AutostartLoginItem::execArguments(c.exec), std::vector<std::string>{c.path}) << c.path;
  }
}

TEST(AutostartLoginItem, AFolderThatCannotBeWrittenFailsTheRegistration) {
  TempDir config;
  ScopedEnv variable("XDG_CONFIG_HOME", config.path().string());
  // A plain file where the folder belongs stops root as well as anyone.
  std::ofstream(config / "autostart") << "not a folder";
  AutostartLoginItem item("/opt/Tarnwick");
  EXPECT_FALSE(item.setEnabled(true));
  EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}

}  // namespace
}  // namespace tarnwick::test
