// One running application per user and support folder: later launches hand
// the running one a request to bring its window forward and end with 0: the
// real bundle program on fresh folders, offscreen.
#include <chrono>
#include <csignal>
#include <optional>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/BundleRun.h"
#include "shell/SingleInstance.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A child's exit status once it has ended (128 + signal when killed), polled
// without blocking so this process's own event loop keeps running.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  ~Child() {
    if (!status_ && pid_ > 0) BundleRun::terminate(pid_, 60s);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  bool ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  // Waits up to `limit` for the end; the status, or nothing while it runs.
  std::optional<int> endsWithin(std::chrono::milliseconds limit) {
    QTest::qWaitFor([&] { return ended(); }, static_cast<int>(limit.count()));
    return status_;
  }
  int terminate() {
    if (ended()) return *status_;
    const int status = BundleRun::terminate(pid_, 60s);
    status_ = status;
    return status;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    endsWithin(60s);
  }

 private:
  pid_t pid_;
  std::optional<int> status_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  SingleInstance::Paths paths() const {
    auto found = SingleInstance::pathsFor(run.support(), run.runtime().c_str(), ::geteuid());
    EXPECT_TRUE(found);
    return found.value_or(SingleInstance::Paths{});
  }
  std::unique_ptr<Child> launch(const std::vector<std::string>& overrides = {}) {
    return std::make_unique<Child>(run.launch(BundleRun::builtProgram(), {}, overrides));
  }
  // Waits until a launched instance has started for good: it answers on its
  // socket (a busy start-up would leave a later launch unanswered).
  bool listening(const fs::path& support) {
    return QTest::qWaitFor([&] { return fs::exists(support / "tarnwick.sqlite"); }, 120000) &&
           run.answers(support, 120s);
  }
  bool listening() { return listening(run.support()); }

  BundleRun run;
};

TEST_F(SingleInstanceTest, PathsAreOnePerUserAndSupportFolder) {
  TempDir root;
  const fs::path support = root / "support";
  fs::create_directories(support);
  const auto plain = SingleInstance::pathsFor(support, "/run/user/1000", 1000);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->folder, "/run/user/1000/tarnwick/app");
  EXPECT_EQ(plain->socket.parent_path(), plain->folder);
  EXPECT_EQ(plain->lock.parent_path(), plain->folder);
  // Another spelling of the same folder is the same instance.
  EXPECT_EQ(SingleInstance::pathsFor(root / "x" / ".." / "support" / "", "/run/user/1000", 1000)->socket,
            plain->socket);
  EXPECT_NE(SingleInstance::pathsFor(root / "other", "/run/user/1000", 1000)->socket, plain->socket);
  // No usable runtime folder: the user's own folder under /tmp.
  EXPECT_EQ(SingleInstance::pathsFor(support, nullptr, 1000)->folder, "/tmp/tarnwick-1000/app");
  EXPECT_EQ(SingleInstance::pathsFor(support, "relative", 1000)->folder, "/tmp/tarnwick-1000/app");
  // A socket path the kernel would refuse is no guard rather than a wrong one.
  EXPECT_FALSE(SingleInstance::pathsFor(support, ("/" + std::string(120, 'r')).c_str(), 1000));
}

TEST_F(SingleInstanceTest, TheFolderIsPrivateAndAFolderNotOursIsRefused) {
  {
    SingleInstance first(paths());
    ASSERT_EQ(first.claim(), SingleInstance::Outcome::primary);
    struct stat info {};
    ASSERT_EQ(::lstat(paths().folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::lstat(paths().folder.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  // A symbolic link where our folder belongs is not followed.
  TempDir elsewhere;
  fs::remove_all(run.runtime() / "tarnwick");
  fs::create_directory_symlink(elsewhere.path(), run.runtime() / "tarnwick");
  SingleInstance guarded(paths());
  EXPECT_EQ(guarded.claim(), SingleInstance::Outcome::unavailable);
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsRequestOverAndEndsBeforeTouchingAnything) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  // This process plays the running application.
  SingleInstance running(paths());
  ASSERT_EQ(running.claim(), SingleInstance::Outcome::primary);
  QSignalSpy shown(&running, &SingleInstance::showRequested);

  auto second = launch();
  EXPECT_EQ(second->endsWithin(120s), 0);
  EXPECT_EQ(shown.count(), 1);
  // It ended before opening the database or linking the helper.
  EXPECT_FALSE(fs::exists(run.support() / "tarnwick.sqlite"));
  EXPECT_FALSE(fs::exists(run.support() / "bin"));
}

TEST_F(SingleInstanceTest, TwoLaunchesOnOneSupportFolderLeaveOneApplication) {
  auto first = launch();
  ASSERT_TRUE(listening());
  auto second = launch();
  EXPECT_EQ(second->endsWithin(120s), 0);
  EXPECT_FALSE(first->ended());
  // And again: the first keeps answering.
  auto third = launch();
  EXPECT_EQ(third->endsWithin(120s), 0);
  EXPECT_EQ(first->terminate(), 0);
}

TEST_F(SingleInstanceTest, LaunchesAtTheSameMomentLeaveExactlyOne) {
  auto a = launch();
  auto b = launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->ended() || b->ended(); }, 120000));
  Child& ended = a->ended() ? *a : *b;
  Child& running = a->ended() ? *b : *a;
  EXPECT_EQ(ended.endsWithin(0ms), 0);
  QTest::qWait(500);
  EXPECT_FALSE(running.ended());
  EXPECT_TRUE(run.answers(120s));
  EXPECT_EQ(running.terminate(), 0);
}

TEST_F(SingleInstanceTest, ACrashedInstanceDoesNotBlockTheNextStart) {
  auto crashed = launch();
  ASSERT_TRUE(listening());
  crashed->kill();
  ASSERT_TRUE(fs::exists(paths().socket)) << "the crash leaves its socket behind";

  struct stat left {};
  ASSERT_EQ(::stat(paths().socket.c_str(), &left), 0);
  auto next = launch();
  // It becomes the running application: it puts its own socket in place of
  // the one left behind, stays, and hands later launches off.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        struct stat now {};
        return ::stat(paths().socket.c_str(), &now) == 0 &&
               (now.st_ctim.tv_sec != left.st_ctim.tv_sec || now.st_ctim.tv_nsec != left.st_ctim.tv_nsec);
      },
      120000));
  ASSERT_TRUE(run.answers(120s));
  EXPECT_FALSE(next->ended());
  auto later = launch();
  EXPECT_EQ(later->endsWithin(120s), 0);
  EXPECT_FALSE(next->ended());
  EXPECT_EQ(next->terminate(), 0);
}

TEST_F(SingleInstanceTest, AStaleSocketFileDoesNotBlockAStart) {
  // A socket file nobody listens on, where a crashed instance would leave it.
  SingleInstance{paths()}.claim();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths().socket.c_str());
  fs::remove(paths().socket);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);

  auto first = launch();
  ASSERT_TRUE(listening());
  EXPECT_FALSE(first->endsWithin(2s));
  auto second = launch();
  EXPECT_EQ(second->endsWithin(120s), 0);
  EXPECT_EQ(first->terminate(), 0);
}

TEST_F(SingleInstanceTest, OtherSupportFoldersAndCaptureRunsAreApplicationsOfTheirOwn) {
  auto first = launch();
  ASSERT_TRUE(listening());
  // Same user and runtime folder, another support folder.
  TempDir otherSupport;
  auto other = launch({"TARNWICK_SUPPORT_DIR=" + otherSupport.path().string()});
  EXPECT_TRUE(listening(otherSupport.path()));
  EXPECT_FALSE(other->ended());
  EXPECT_EQ(other->terminate(), 0);
  EXPECT_EQ(first->terminate(), 0);
}

}  // namespace
}  // namespace tarnwick::test
