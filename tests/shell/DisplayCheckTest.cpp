// Without a display the app says what is missing in one line and ends with
// 1, before Qt's platform plugin aborts; on a Wayland compositor alone it
// runs natively.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <thread>

#include <QTest>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "shell/BundleRun.h"
#include "shell/DisplayCheck.h"
#include "support/TempEnv.h"
#include "support/app/PrivateXServer.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A connection to the X server, made again while it is resetting (it takes
// no client then); null after thirty seconds (a reset on a loaded machine
// takes many times its quiet tenth of a second).
xcb_connection_t* connectWhenUp(const std::string& display) {
  const auto end = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) == 0) return connection;
    xcb_disconnect(connection);
    if (std::chrono::steady_clock::now() > end) return nullptr;
    std::this_thread::sleep_for(50ms);
  }
}

// Whether the X server still knows an atom a client made: an X server whose
// last client leaves resets itself and forgets them.
bool serverKnowsAtom(const std::string& display, const std::string& name) {
  xcb_connection_t* connection = connectWhenUp(display);
  if (connection == nullptr) return false;
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const bool known = reply != nullptr && reply->atom != XCB_ATOM_NONE;
  std::free(reply);
  xcb_disconnect(connection);
  return known;
}

// Makes an atom on the X server and leaves, as a client that comes and goes.
void makeAtom(const std::string& display, const std::string& name) {
  xcb_connection_t* connection = connectWhenUp(display);
  ASSERT_NE(connection, nullptr);
  std::free(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  xcb_disconnect(connection);
  // The server notices the leaving client on its next turn.
  std::this_thread::sleep_for(200ms);
}

// A machine described by its environment and what answers on it.
struct DisplayCase {
  const char* label;
  std::map<std::string, std::string> environment;
  bool x11Answers = false;
  bool waylandAnswers = false;
  bool waylandPlugin = true;
  // The problem's line ("" for none) and the platform chosen ("" for Qt's).
  std::string problem;
  std::string platform;
};

DisplayCheck::Result checkOn(const DisplayCase& machine) {
  DisplayCheck::Probes probes;
  probes.getenv = [&](const char* name) -> std::optional<std::string> {
    auto found = machine.environment.find(name);
    if (found == machine.environment.end()) return std::nullopt;
    return found->second;
  };
  probes.x11Answers = [&](const std::string&) { return machine.x11Answers; };
  probes.waylandAnswers = [&](const std::string&) { return machine.waylandAnswers; };
  probes.waylandPluginInstalled = [&] { return machine.waylandPlugin; };
  return DisplayCheck::check(probes);
}

TEST(DisplayCheckRule, SaysWhatIsMissingOrPicksTheDisplayThatWorks) {
  const std::string none = "Tarnwick needs a display and has none: ";
  const DisplayCase cases[] = {
      {"nothing set", {}, false, false, true, none + "DISPLAY is unset; WAYLAND_DISPLAY is unset.", ""},
      {"X server gone", {{"DISPLAY", ":7"}}, false, false, true,
       none + "no X server answers on DISPLAY \":7\"; WAYLAND_DISPLAY is unset.", ""},
      {"X only", {{"DISPLAY", ":0"}}, true, false, true, "", "xcb"},
      {"Wayland only", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, true, true, "", "wayland"},
      {"Wayland without Qt's plugin", {{"WAYLAND_DISPLAY", "wayland-0"}}, false, true, false,
       none + "DISPLAY is unset; Qt's Wayland platform plugin is not installed (Debian package qt6-wayland).", ""},
      {"Wayland without its plugin but XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, true, true,
       false, "", "xcb"},
      {"both: Qt's own choice", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, true, true, true, "", ""},
      {"xcb named, no X", {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false, true, true,
       none + "DISPLAY is unset.", ""},
      {"wayland named with options", {{"QT_QPA_PLATFORM", "wayland:nodecorations"}}, false, true, true, "", ""},
      {"a list, the second works", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, true, false, true, "",
       ""},
      {"offscreen is Qt's business", {{"QT_QPA_PLATFORM", "offscreen"}}, false, false, true, "", ""},
      {"empty values count as unset", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, true,
       true, true, none + "DISPLAY is unset; WAYLAND_DISPLAY is unset.", ""},
  };
  for (const DisplayCase& machine : cases) {
    const DisplayCheck::Result result = checkOn(machine);
    EXPECT_EQ(result.problem.value_or(""), machine.problem) << machine.label;
    EXPECT_EQ(result.platform.value_or(""), machine.platform) << machine.label;
  }
}

// Runs the built app to its end; its exit status and what it wrote on
// standard error.
std::pair<int, std::string> runToEnd(const BundleRun& run, const std::vector<std::string>& overrides) {
  const fs::path errors = run.root / "stderr.txt";
  const pid_t pid = run.launch(BundleRun::builtProgram(), {}, overrides, errors);
  const int status = BundleRun::waitExit(pid, 60s);
  return {status, BundleRun::bytesOf(errors)};
}

TEST(DisplayCheckLaunch, WithoutADisplayTheAppSaysSoOnceAndEndsWithOne) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  BundleRun run;
  const std::vector<std::vector<std::string>> machines = {
      {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"},
      // A display that is named but gone (a closed remote session).
      {"QT_QPA_PLATFORM", "DISPLAY=:93", "WAYLAND_DISPLAY"},
      {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY=gone-0"},
  };
  for (const auto& machine : machines) {
    const auto [status, said] = runToEnd(run, machine);
    EXPECT_EQ(status, 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.starts_with("Tarnwick needs a display and has none: ")) << said;
    EXPECT_EQ(said.find("Reinstalling"), std::string::npos) << said;
    // Nothing was opened or linked.
    EXPECT_FALSE(fs::exists(run.support() / "tarnwick.sqlite"));
  }
}

// A headless Wayland compositor (weston) where one is installed.
TEST(DisplayCheckLaunch, OnAWaylandCompositorAloneTheAppRuns) {
  if (::access("/usr/bin/weston", X_OK) != 0) GTEST_SKIP() << "weston is not installed";
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  BundleRun run;
  const pid_t compositor = ::fork();
  if (compositor == 0) {
    ::setenv("XDG_RUNTIME_DIR", run.runtime().c_str(), 1);
    const std::string log = (run.root / "weston.log").string();
    ::execl("/usr/bin/weston", "weston", "--backend=headless-backend.so", "--socket=tarnwick-test-0",
            "--idle-time=0", ("--log=" + log).c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(compositor, 0);
  const bool up = QTest::qWaitFor([&] { return fs::exists(run.runtime() / "tarnwick-test-0"); }, 30000);
  if (!up) {
    BundleRun::terminate(compositor, 10s);
    GTEST_SKIP() << "weston did not start here: " << BundleRun::bytesOf(run.root / "weston.log");
  }
  const fs::path errors = run.root / "app.err";
  // A headless compositor has no seat, and Qt 6.4's Wayland text input
  // assumes one (it crashes building the first text field); a desktop
  // session always has a seat, so the test does without input methods.
  const pid_t app =
      run.launch(BundleRun::builtProgram(), {},
                 {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY=tarnwick-test-0", "QT_IM_MODULE=none"}, errors);
  EXPECT_TRUE(run.answers(120s)) << BundleRun::bytesOf(errors);
  EXPECT_EQ(BundleRun::terminate(app, 60s), 0) << BundleRun::bytesOf(errors);
  EXPECT_EQ(BundleRun::bytesOf(errors).find("needs a display"), std::string::npos);
  BundleRun::terminate(compositor, 10s);
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

// The check's connection stays open until Qt has made its own: on an X
// server with no other client, closing it would reset the server, and Qt's
// connection made right after waited for that reset (about 0.1 s quiet and
// several times that on a loaded machine).
TEST(DisplayCheckX11, TheCheckKeepsItsConnectionUntilReleasedSoTheServerDoesNotReset) {
  if (!PrivateXServer::wanted()) GTEST_SKIP() << "runs on a private X server (TARNWICK_TEST_X11)";
  PrivateXServer x;
  ASSERT_FALSE(x.display().empty());
  ScopedEnv platform("QT_QPA_PLATFORM", std::nullopt);
  ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);

  // The check is the server's first client, as the app is on a bare Xvfb.
  const DisplayCheck::Result result = DisplayCheck::checkThisProcess();
  EXPECT_FALSE(result.problem.has_value());
  makeAtom(x.display(), "TARNWICK_DURING_CHECK");
  EXPECT_TRUE(serverKnowsAtom(x.display(), "TARNWICK_DURING_CHECK")) << "the check's connection kept the server up";

  DisplayCheck::releaseHeldConnection();
  DisplayCheck::releaseHeldConnection();  // a second release does nothing

  // Alone, a client that leaves resets the server: what the check spared.
  makeAtom(x.display(), "TARNWICK_AFTER_CHECK");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !serverKnowsAtom(x.display(), "TARNWICK_AFTER_CHECK"); }, 30000));
}

}  // namespace
}  // namespace tarnwick::test
