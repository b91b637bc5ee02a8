// The change signal inside one process, over real sockets in a temp runtime
// folder.

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/ChangeSignalFolder.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace tarnwick {
namespace {

class DatabaseChangeSignalTest : public test::TempEnvTest {
 protected:
  fs::path folder() const { return runtime() / "tarnwick" / "notify" / "app.tarnwick.db.changed"; }

  // Counts handler calls and checks that every one runs on the loop's thread.
  std::unique_ptr<DatabaseChangeObserver> makeObserver(int& calls) {
    // The handler keeps a reference to the caller's counter, so the counter must be declared
    // before the observer and outlive it.
    return std::make_unique<DatabaseChangeObserver>(
        [this, &calls] {
          EXPECT_TRUE(loop.isLoopThread());
          ++calls;
        },
        loop.dispatcher());
  }

  // As a fixture member the loop outlives the observers, which are locals of the test bodies.
  RunLoop loop;
};

TEST_F(DatabaseChangeSignalTest, OwnPostRunsTheHandlerOnceOnTheMainThread) {
  int calls = 0;
  auto observer = makeObserver(calls);
  EXPECT_EQ(observer->socketPath().parent_path(), folder());
  DatabaseChangeNotifier::postChange();
  // runUntil returns at the first call, so the extra 100 ms is what would reveal a second one.
  EXPECT_TRUE(loop.runUntil([&] { return calls >= 1; }, 5s));
  loop.runFor(100ms);
  EXPECT_EQ(calls, 1);
}

TEST_F(DatabaseChangeSignalTest, PostFromAnotherThreadStillLandsOnTheMainThread) {
  int calls = 0;
  auto observer = makeObserver(calls);
  // The join ends the posting thread before the loop runs. The handler's own thread check then
  // shows that the call landed on the loop's thread and not the poster's.
  std::thread([] { DatabaseChangeNotifier::postChange(); }).join();
  EXPECT_TRUE(loop.runUntil([&] { return calls >= 1; }, 5s));
}

TEST_F(DatabaseChangeSignalTest, EachPostIsOneCallAndEveryObserverGetsIt) {
  int first = 0;
  int second = 0;
  auto a = makeObserver(first);
  auto b = makeObserver(second);
  // Round i waits until both counters exceed i, so after the third post (i = 2) both should be 3.
  // A timeout isn't checked here, but it leaves a total that the final comparisons reject.
  for (int i = 0; i < 3; ++i) {
    DatabaseChangeNotifier::postChange();
    // Let the receivers drain between posts, as separate writes would.
    loop.runUntil([&] { return first > i && second > i; }, 5s);
  }
  loop.runFor(100ms);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);
}

TEST_F(DatabaseChangeSignalTest, NothingRunsAfterRelease) {
  int calls = 0;
  auto observer = makeObserver(calls);
  const fs::path socket = observer->socketPath();
  DatabaseChangeNotifier::postChange();
  std::this_thread::sleep_for(100ms);  // the delivery is queued but not yet run
  // Releasing the observer has to do two things: drop the delivery that is already waiting on the
  // loop, and remove the socket file so the next post finds no receiver.
  observer.reset();
  EXPECT_FALSE(fs::exists(socket));
  DatabaseChangeNotifier::postChange();
  loop.runFor(200ms);
  EXPECT_EQ(calls, 0);
}

TEST_F(DatabaseChangeSignalTest, HandlerMayReleaseItsOwnObserver) {
  int calls = 0;
  // Declared empty first so that the handler can capture it by reference and later reset the very
  // object that is calling it.
  std::unique_ptr<DatabaseChangeObserver> observer;
  observer = std::make_unique<DatabaseChangeObserver>(
      [&] {
        ++calls;
        observer.reset();
      },
      loop.dispatcher());
  DatabaseChangeNotifier::postChange();
  // Both posts go out before the loop runs, so a second delivery may already be waiting when the
  // first call destroys the observer. It must be dropped, which keeps calls at 1.
  DatabaseChangeNotifier::postChange();
  loop.runFor(300ms);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(observer, nullptr);
}

TEST_F(DatabaseChangeSignalTest, PostWithoutObserversReturnsAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  DatabaseChangeNotifier::postChange();  // no folder yet
  { int calls = 0; auto observer = makeObserver(calls); }
  DatabaseChangeNotifier::postChange();  // empty folder
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  // is_empty throws for a missing path, so this also shows that the folder itself stays after its
  // last observer has gone.
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(DatabaseChangeSignalTest, PostRemovesSocketsNobodyListensOn) {
  int calls = 0;
  // The observer comes first because making it creates the folder in which the stale socket is
  // bound below.
  auto observer = makeObserver(calls);
  // A socket left behind by a process that died without cleaning up.
  const fs::path stale = folder() / "999999-1.sock";
  {
    // Closing a bound Unix socket doesn't delete its file. After the close the path still exists
    // with no receiver behind it, just as after a crash.
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // Cleaning up must be limited to dead sockets: this ordinary file and the live observer's socket
  // both have to survive the post.
  test::writeFile(folder() / "notes.txt", "not a socket");
  ASSERT_TRUE(fs::exists(stale));

  DatabaseChangeNotifier::postChange();

  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(folder() / "notes.txt"));
  EXPECT_TRUE(fs::exists(observer->socketPath()));
  EXPECT_TRUE(loop.runUntil([&] { return calls == 1; }, 5s));
}

TEST_F(DatabaseChangeSignalTest, FoldersAreClosedToOthers) {
  int calls = 0;
  auto observer = makeObserver(calls);
  // Making one observer has to leave all three levels at 0700, not just the innermost folder.
  // lstat reports on the entry itself, so a link in place of a folder wouldn't pass for one.
  for (const fs::path& dir : {runtime() / "tarnwick", runtime() / "tarnwick" / "notify", folder()}) {
    struct stat info {};
    ASSERT_EQ(::lstat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << dir;
  }
}

TEST_F(DatabaseChangeSignalTest, SymlinkedFolderIsRefused) {
  fs::create_directories(root() / "elsewhere");
  fs::create_directories(runtime() / "tarnwick");
  // The link replaces the middle level, so following it would put the signal folder inside
  // "elsewhere".
  fs::create_directory_symlink(root() / "elsewhere", runtime() / "tarnwick" / "notify");
  int calls = 0;
  EXPECT_THROW(makeObserver(calls), std::system_error);
  // Observing reports the refusal by throwing, while posting must return quietly. Neither may
  // create anything at the link's target.
  DatabaseChangeNotifier::postChange();
  EXPECT_TRUE(fs::is_empty(root() / "elsewhere"));
}

// name becomes the test's suffix, and a null runtime stands for an unset variable.
struct LocationCase {
  const char* name;
  const char* runtime;
  const char* expected;
};

class ChangeSignalLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ChangeSignalLocationTest, PicksTheRuntimeFolderOrTheFallback) {
  // The runtime folder and user id are passed in, so the result doesn't depend on the machine's
  // environment. The id 1000 shows up in the fallback's name.
  EXPECT_EQ(ChangeSignalFolder::location("app.tarnwick.db.changed", GetParam().runtime, 1000),
            fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeSignalLocationTest,
    ::testing::Values(
        LocationCase{"set", "/run/user/1000", "/run/user/1000/tarnwick/notify/app.tarnwick.db.changed"},
        LocationCase{"unset", nullptr, "/tmp/tarnwick-1000/notify/app.tarnwick.db.changed"},
        LocationCase{"empty", "", "/tmp/tarnwick-1000/notify/app.tarnwick.db.changed"},
        LocationCase{"relative", "run", "/tmp/tarnwick-1000/notify/app.tarnwick.db.changed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Past the kernel's socket path length, the folder moves to a short hashed
// name under /tmp: the same for the same runtime folder, another for another.
TEST(ChangeSignalLongLocationTest, ALongRuntimeFolderMovesToAShortHashedFolder) {
  const auto location = [](const std::string& runtime) {
    return ChangeSignalFolder::location("app.tarnwick.db.changed", runtime.c_str(), 1000).string();
  };
  // 33 bytes of the longest socket name, its "/", and the 107 the kernel takes.
  const std::string suffix = "/tarnwick/notify/app.tarnwick.db.changed";
  // The suffix is 40 bytes, which leaves 107 - 34 - 40 - 1 = 32 letters after the slash, 33 bytes
  // in all. Folder and socket name then take 33 + 40 + 34 = 107, an exact fit, and one more letter
  // makes 108 and forces the move.
  const std::string fits = "/" + std::string(107 - 34 - suffix.size() - 1, 'r');
  EXPECT_EQ(location(fits), fits + suffix);
  const std::string over = fits + "r";
  const std::string moved = location(over);
  const std::string prefix = "/tmp/tarnwick-1000/notify/app.tarnwick.db.changed-";
  // rfind with position 0 can match at the start alone, so this is a prefix test.
  ASSERT_EQ(moved.rfind(prefix, 0), 0u) << moved;
  const std::string hash = moved.substr(prefix.size());
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Processes work out this folder independently, so the same input must give the same hash or
  // they would not meet.
  EXPECT_EQ(location(over), moved);
  EXPECT_NE(location(over + "s"), moved);
  // The prefix is 50 bytes and the hash 16; with the slash and a 33-byte socket name that makes
  // 100, within the 107 allowed.
  EXPECT_LE(moved.size() + 1 + ChangeSignalFolder::maximumSocketNameLength,
            ChangeSignalFolder::maximumSocketPathLength());
}

TEST(RunLoopTest, DispatcherOutlivingItsLoopDropsBlocks) {
  MainQueueDispatcher dispatcher;
  bool ran = false;
  {
    RunLoop loop;
    dispatcher = loop.dispatcher();
  }
  // The loop is already destroyed here, so the dispatcher must notice that and discard the block
  // instead of reaching into the dead loop.
  dispatcher([&] { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tarnwick
