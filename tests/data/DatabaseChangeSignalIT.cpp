// The change signal between real processes of one user.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "data/ChangeSignalFolder.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace tarnwick {
namespace {

using test::ChildProcess;

// Each observer here is a separate process that inherits this test's environment, so both sides
// work out the same signal folder.
class DatabaseChangeSignalIT : public test::TempEnvTest {
 protected:
  std::unique_ptr<ChildProcess> startObserver() {
    auto child = std::make_unique<ChildProcess>("ChangeSignalProbe", std::vector<std::string>{"observe"});
    // Waiting for "ready" holds back the test's post until the child has reported in; a post sent
    // earlier could be missed and make the counts wrong.
    EXPECT_EQ(child->readLine(), "ready");
    return child;
  }

  // Closes the observer's input and returns the number of signals it saw.
  static std::string finish(ChildProcess& child) {
    // End of input is the child's cue to print its total, so the close comes before the read. The
    // result is the whole line, such as "count 1". An unread second "changed" would be returned
    // instead and fail the caller's comparison.
    child.closeInput();
    auto line = child.readLine();
    EXPECT_EQ(child.wait(), 0);
    return line.value_or("<nothing>");
  }
};

TEST_F(DatabaseChangeSignalIT, PostReachesTwoOtherProcessesAndThePosterOnceEach) {
  auto first = startObserver();
  auto second = startObserver();
  RunLoop loop;
  int calls = 0;
  // The poster observes too, and its handler goes through the loop's dispatcher, so calls stays 0
  // until the loop is run below.
  DatabaseChangeObserver observer([&] { ++calls; }, loop.dispatcher());

  DatabaseChangeNotifier::postChange();

  EXPECT_EQ(first->readLine(), "changed");
  EXPECT_EQ(second->readLine(), "changed");
  EXPECT_TRUE(loop.runUntil([&] { return calls >= 1; }, 5s));
  loop.runFor(200ms);  // room for a duplicate to show up
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(finish(*first), "count 1");
  EXPECT_EQ(finish(*second), "count 1");
}

TEST_F(DatabaseChangeSignalIT, TwoObserversReceiveThePostOfAThirdProcess) {
  auto first = startObserver();
  auto second = startObserver();

  ChildProcess poster("ChangeSignalProbe", {"post"});
  EXPECT_EQ(poster.readLine(), "posted");
  EXPECT_EQ(poster.wait(), 0);

  EXPECT_EQ(first->readLine(), "changed");
  EXPECT_EQ(second->readLine(), "changed");
  // Gives a duplicate 200 ms to arrive while both children are still observing; it would show as
  // an extra line or a higher count.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(finish(*first), "count 1");
  EXPECT_EQ(finish(*second), "count 1");
}

TEST_F(DatabaseChangeSignalIT, ObserverThatWentAwayGetsNothingAndLeavesNothing) {
  auto leaving = startObserver();
  auto staying = startObserver();
  // finish also waits for the process to end, so this observer is gone before the post.
  EXPECT_EQ(finish(*leaving), "count 0");

  DatabaseChangeNotifier::postChange();
  EXPECT_EQ(staying->readLine(), "changed");
  EXPECT_EQ(finish(*staying), "count 1");
  const fs::path folder = runtime() / "tarnwick" / "notify" / "app.tarnwick.db.changed";
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DatabaseChangeSignalIT, KilledObserverDoesNotHoldUpPosting) {
  auto killed = startObserver();
  ::kill(killed->pid(), SIGKILL);
  // Reaping the child makes sure it has ended before the folder is examined. It also records the
  // status, so the destructor won't signal that pid again.
  killed->wait();
  const fs::path folder = runtime() / "tarnwick" / "notify" / "app.tarnwick.db.changed";
  ASSERT_FALSE(fs::is_empty(folder)) << "a killed process leaves its socket behind";

  const auto start = std::chrono::steady_clock::now();
  DatabaseChangeNotifier::postChange();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // The post has to remove the dead socket as well as return in time.
  EXPECT_TRUE(fs::is_empty(folder));
}

// A runtime folder long enough that a socket path in it would pass the
// kernel's 108 bytes: observers and posters of that runtime folder still meet,
// in a short folder of their own under /tmp.
TEST_F(DatabaseChangeSignalIT, ALongRuntimeFolderStillCarriesTheSignal) {
  fs::path longRuntime = runtime();
  while (longRuntime.string().size() < 120) longRuntime /= "a-long-runtime-folder";
  fs::create_directories(longRuntime);
  // Set before the location is worked out and before the children start, so all of them see the
  // same long folder.
  test::ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", longRuntime.string());
  const fs::path folder = ChangeSignalFolder::location(DatabaseChangeNotifier::darwinName);
  ASSERT_EQ(folder.parent_path(), fs::path("/tmp/tarnwick-" + std::to_string(::geteuid())) / "notify");
  // This folder lies outside the test's own root and needs its own removal. Being declared before
  // the children, it is destroyed after them, also when an assertion returns early.
  struct Cleanup {
    fs::path folder;
    ~Cleanup() { fs::remove_all(folder); }
  } cleanup{folder};

  auto observer = startObserver();
  ChildProcess poster("ChangeSignalProbe", {"post"});
  EXPECT_EQ(poster.readLine(), "posted");
  EXPECT_EQ(poster.wait(), 0);
  EXPECT_EQ(observer->readLine(), "changed");
  EXPECT_EQ(finish(*observer), "count 1");

  // The folder is the user's alone, and a real folder.
  struct stat info {};
  // lstat doesn't follow links, so a link to a folder would fail the check for a real one.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
}

}  // namespace
}  // namespace tarnwick
