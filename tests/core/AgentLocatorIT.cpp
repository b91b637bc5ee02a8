// Finding the helper, the install location and the `claude` tool, on real files
// and with a fake login shell.
#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/agentsetup/AgentConfigError.h"
#include "core/agentsetup/ClaudeCodeSetup.h"
#include "core/agentsetup/HelperLocator.h"
#include "core/agentsetup/InstallLocation.h"
#include "core/process/ProcessRunner.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

// The locators tested here accept a program only if it is executable, so a plain writeFile
// wouldn't be found. The default script does nothing and exits with 0.
void writeExecutable(const fs::path& file, const std::string& text = "#!/bin/sh\nexit 0\n") {
  test::writeFile(file, text);
  ::chmod(file.c_str(), 0755);
}

// The helpers only compute paths and create nothing. Each test decides what exists and in which
// order, which matters because the locator picks by what it finds on disk.
class HelperLocatorIT : public test::TempEnvTest {
 protected:
  AppPaths paths() const { return AppPaths{support()}; }
  fs::path bundle() const { return root() / "Apps" / "Tarnwick.app"; }
  fs::path inside() const { return bundle() / "Contents" / "Helpers" / "tarnwick-mcp"; }
  fs::path link() const { return support() / "bin" / "tarnwick-mcp"; }
};

// The copy inside the bundle wins over the one beside it, but only while it is an executable file.
// The test therefore starts with the outer copy alone, adds the inner one, then spoils the inner
// one twice and expects the outer copy again each time.
TEST_F(HelperLocatorIT, FindsTheHelperInsideThenBesideTheBundle) {
  EXPECT_EQ(HelperLocator::symlinkURL(paths()), link());
  EXPECT_FALSE(HelperLocator::bundledHelperURL(bundle()));
  writeExecutable(bundle().parent_path() / "tarnwick-mcp");
  EXPECT_EQ(HelperLocator::bundledHelperURL(bundle()), bundle().parent_path() / "tarnwick-mcp");
  writeExecutable(inside());
  EXPECT_EQ(HelperLocator::bundledHelperURL(bundle()), inside());
  // Not executable, or a folder, does not count.
  ::chmod(inside().c_str(), 0644);
  EXPECT_EQ(HelperLocator::bundledHelperURL(bundle()), bundle().parent_path() / "tarnwick-mcp");
  // The file has to go before a folder can be made at the same path.
  fs::remove(inside());
  fs::create_directories(inside());
  EXPECT_EQ(HelperLocator::bundledHelperURL(bundle()), bundle().parent_path() / "tarnwick-mcp");
}

TEST_F(HelperLocatorIT, RefreshReplacesWhateverStandsAtTheLink) {
  writeExecutable(inside());
  // Three things that may stand in the way: a link whose target "gone" is not created, a regular
  // file, and a folder with something in it, which a plain remove would refuse to delete.
  const auto makeStale = std::vector<std::function<void()>>{
      [&] { fs::create_symlink(root() / "gone", link()); },
      [&] { test::writeFile(link(), "old copy"); },
      [&] { fs::create_directories(link() / "inner"); },
  };
  for (const auto& stale : makeStale) {
    fs::create_directories(link().parent_path());
    // Removes the link left by the round before so that stale() finds the path free. It deletes
    // the link and not the helper it leads to; in the first round nothing is there and the call
    // has no effect.
    fs::remove(link());
    stale();
    // With false as the third argument a bundle outside both Applications folders is accepted. The
    // next test passes true for the same bundle and is refused.
    EXPECT_EQ(HelperLocator::refreshSymlink(paths(), bundle(), false, home()), link());
    EXPECT_TRUE(fs::is_symlink(link()));
    EXPECT_EQ(fs::read_symlink(link()), inside());
  }
  EXPECT_EQ(HelperLocator::commandPath(paths(), bundle()), link().string());
}

// The location is checked before the helper. The first bundle has a helper but lies in the wrong
// place, and the second lies in the right place but has no helper, so each gets its own error.
// Neither attempt may create the bin folder.
TEST_F(HelperLocatorIT, RefreshRefusesBeforeTouchingAnything) {
  writeExecutable(inside());
  try {
    HelperLocator::refreshSymlink(paths(), bundle(), true, home());
    ADD_FAILURE();
  } catch (const AgentConfigError& e) {
    EXPECT_EQ(e, AgentConfigError::transientLocation());
  }
  EXPECT_FALSE(fs::exists(support() / "bin"));

  fs::path homeBundle = home() / "Applications" / "Tarnwick.app";
  try {
    HelperLocator::refreshSymlink(paths(), homeBundle, true, home());
    ADD_FAILURE();
  } catch (const AgentConfigError& e) {
    EXPECT_EQ(e, AgentConfigError::helperMissing());
  }
  EXPECT_FALSE(fs::exists(support() / "bin"));
  writeExecutable(homeBundle / "Contents" / "Helpers" / "tarnwick-mcp");
  EXPECT_EQ(HelperLocator::refreshSymlink(paths(), homeBundle, true, home()), link());
}

// The order of choice is a link that leads to a file, then the helper in the bundle, then nothing.
// A stable link path is preferred even when the bundle has no helper of its own.
TEST_F(HelperLocatorIT, CommandPathPrefersALiveLink) {
  EXPECT_FALSE(HelperLocator::commandPath(paths(), bundle()));
  // An older link that still leads to a file is used even without a helper in the bundle.
  fs::path elsewhere = root() / "old" / "tarnwick-mcp";
  writeExecutable(elsewhere);
  fs::create_directories(link().parent_path());
  fs::create_symlink(elsewhere, link());
  EXPECT_EQ(HelperLocator::commandPath(paths(), bundle()), link().string());
  // A dangling link does not count: the bundle's helper is used.
  fs::remove(elsewhere);
  // The link still exists but leads nowhere, and the bundle has no helper yet, so there is no
  // usable command.
  EXPECT_FALSE(HelperLocator::commandPath(paths(), bundle()));
  writeExecutable(inside());
  EXPECT_EQ(HelperLocator::commandPath(paths(), bundle()), inside().string());
}

// The same probe program is copied to two places, so only its own path can explain a different
// answer. Run from Contents/MacOS it prints the bundle three levels up; run from a loose folder it
// prints that folder.
TEST(HelperLocator, MainBundleComesFromTheExecutablesOwnPath) {
  test::TempDir dir;
  const fs::path bundle = dir / "Tarnwick.app";
  const fs::path inBundle = bundle / "Contents" / "MacOS" / "Tarnwick";
  const fs::path loose = dir / "loose" / "Tarnwick";
  for (const auto& copy : {inBundle, loose}) {
    fs::create_directories(copy.parent_path());
    fs::copy_file(test::binPath("AgentBundleProbe"), copy);
  }
  auto a = ProcessRunner::run(inBundle, {});
  auto b = ProcessRunner::run(loose, {});
  // Both runs must have given a result before it is dereferenced below, so this has to be an
  // ASSERT and not an EXPECT.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->standardOutput, bundle.string() + "\n");
  EXPECT_EQ(b->standardOutput, loose.parent_path().string() + "\n");
}

// Folders are compared by whole path components: "/ApplicationsOld" shares the leading text but
// isn't below "/Applications". The folder itself doesn't count, letter case matters, and
// "/Applications/./x/../Tarnwick.app" is reduced to "/Applications/Tarnwick.app" first.
TEST(InstallLocation, StandardOnlyBelowEitherApplicationsFolder) {
  test::TempDir dir;
  const fs::path home = dir / "home";
  fs::create_directories(home / "Applications");
  struct Case {
    fs::path bundle;
    bool standard;
  };
  const Case cases[] = {
      {"/Applications/Tarnwick.app", true},
      {"/Applications/Utilities/Tarnwick.app", true},
      {"/Applications/./x/../Tarnwick.app", true},
      {"/Applications", false},
      {"/Applications/", false},
      {"/ApplicationsOld/Tarnwick.app", false},
      {"/applications/Tarnwick.app", false},
      {"/Volumes/Disk/Applications/Tarnwick.app", false},
      {home / "Applications" / "Tarnwick.app", true},
      {home / "Applications" / "Tools" / "Tarnwick.app", true},
      {home / "Applications", false},
      {home / "ApplicationsX" / "Tarnwick.app", false},
      {home / "Downloads" / "Tarnwick.app", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InstallLocation::isStandard(c.bundle, home), c.standard) << c.bundle;

  // Links are resolved on both sides before comparing.
  fs::create_symlink(home / "Applications", dir / "apps-link");
  EXPECT_TRUE(InstallLocation::isStandard(dir / "apps-link" / "Tarnwick.app", home));
  fs::create_symlink(home, dir / "home-link");
  EXPECT_TRUE(InstallLocation::isStandard(home / "Applications" / "Tarnwick.app", dir / "home-link"));
  fs::create_directories(dir / "Downloads");
  fs::create_symlink(dir / "Downloads", home / "Applications" / "sneaky");
  // By its spelling this path lies below Applications, but the link leads to Downloads, and the
  // resolved place decides.
  EXPECT_FALSE(InstallLocation::isStandard(home / "Applications" / "sneaky" / "Tarnwick.app", home));
}

class ClaudeLocatorIT : public test::TempEnvTest {
 protected:
  // A tool at either fixed path could be found instead of what the tests set up, and the outcome
  // would then depend on the machine. The tests are skipped in that case.
  void SetUp() override {
    for (const char* fixed : {"/opt/homebrew/bin/claude", "/usr/local/bin/claude"}) {
      if (fs::exists(fixed)) GTEST_SKIP() << fixed << " exists on this machine";
    }
  }
  // A login shell stand-in that records its arguments and prints an answer.
  fs::path fakeShell(const std::string& answer, int status) {
    fs::path shell = root() / "fake-shell";
    // The script writes its arguments to a file, one per line, before it prints the answer. The
    // answer is used as a printf format, so a backslash followed by n or 377 in it becomes a
    // newline or the byte 0xff when the shell runs.
    writeExecutable(shell, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (root() / "args").string() + "'\nprintf '" +
                               answer + "'\nexit " + std::to_string(status) + "\n");
    return shell;
  }
  std::string recordedArgs() const { return test::readFile(root() / "args"); }
};

// The recorded file has two lines, which shows that the whole command went over as one argument
// after "-lc". The answer is padded with spaces and a newline, and the expected path has neither,
// so it must be trimmed.
TEST_F(ClaudeLocatorIT, AsksTheLoginShellWithExactlyTwoArguments) {
  fs::path tool = root() / "tools" / "claude";
  writeExecutable(tool);
  auto shell = fakeShell("   " + tool.string() + "\\n", 0);
  EXPECT_EQ(ClaudeCodeSetup::defaultBinaryLocator(home(), {{"SHELL", shell.string()}}), tool.string());
  EXPECT_EQ(recordedArgs(), "-lc\ncommand -v claude\n");
}

TEST_F(ClaudeLocatorIT, ShellAnswersThatDoNotCount) {
  fs::path tool = root() / "tools" / "claude";
  writeExecutable(tool);
  fs::path plain = root() / "tools" / "plain";
  test::writeFile(plain, "not a program");
  struct Case {
    std::string answer;
    int status;
  };
  const Case cases[] = {
      {tool.string() + "\\n", 3},                   // non-zero exit, even with a path
      {"claude\\n", 0},                             // relative
      {"alias claude='npx claude'\\n", 0},          // not a path
      {plain.string() + "\\n", 0},                  // not executable
      {(root() / "tools").string() + "\\n", 0},     // a folder
      {"\\n  \\n", 0},                              // empty after trimming
      {"\\377\\n", 0},                              // not UTF-8
  };
  // fakeShell writes the same script path again for each case, so only the latest answer and exit
  // status are in effect.
  for (const auto& c : cases) {
    auto shell = fakeShell(c.answer, c.status);
    EXPECT_FALSE(ClaudeCodeSetup::defaultBinaryLocator(home(), {{"SHELL", shell.string()}})) << c.answer;
  }
  // A shell that cannot be started.
  EXPECT_FALSE(ClaudeCodeSetup::defaultBinaryLocator(home(), {{"SHELL", ""}}));
  EXPECT_FALSE(ClaudeCodeSetup::defaultBinaryLocator(home(), {{"SHELL", (root() / "no-shell").string()}}));
  // An environment without SHELL can be expected to give nothing only where /bin/zsh is missing.
  // Elsewhere a real shell might run and find a tool on the machine.
  if (!fs::exists("/bin/zsh")) {
    EXPECT_FALSE(ClaudeCodeSetup::defaultBinaryLocator(home(), {}));
  }
}

// The fake shell would give another answer and leave an "args" file behind. That file's absence
// proves the shell wasn't started at all, not merely that its answer was ignored.
TEST_F(ClaudeLocatorIT, LocalInstallWinsWithoutAskingTheShell) {
  fs::path local = home() / ".claude" / "local" / "claude";
  writeExecutable(local);
  auto shell = fakeShell("/elsewhere\\n", 0);
  EXPECT_EQ(ClaudeCodeSetup::defaultBinaryLocator(home(), {{"SHELL", shell.string()}}), local.string());
  EXPECT_FALSE(fs::exists(root() / "args"));
}

}  // namespace
}  // namespace tarnwick
