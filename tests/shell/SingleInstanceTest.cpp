// One running application per user and support folder: later launches hand
// the running one a request to bring its window forward and end with 0: the
// real bundle program on fresh folders, offscreen.
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include <QThread>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "core/WriterInputs.h"
#include "data/TarnwickDatabase.h"
#include "shell/BundleRun.h"
#include "shell/SingleInstance.h"
#include "support/TempEnv.h"
#include "support/app/QuietFor.h"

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
    if (!QTest::qWaitFor([&] { return ended(); }, static_cast<int>(limit.count()))) return std::nullopt;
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
  // A runtime folder too long for a socket path: the user's own folder under
  // /tmp, named after the runtime folder (as the change signal's is), so the
  // guard stays on.
  const std::string longRuntime = "/" + std::string(120, 'r');
  const auto fallback = SingleInstance::pathsFor(support, longRuntime.c_str(), 1000);
  ASSERT_TRUE(fallback);
  EXPECT_TRUE(fallback->folder.string().starts_with("/tmp/tarnwick-1000/app-")) << fallback->folder;
  EXPECT_EQ(SingleInstance::pathsFor(support, longRuntime.c_str(), 1000)->socket, fallback->socket);
  EXPECT_NE(SingleInstance::pathsFor(support, (longRuntime + "x").c_str(), 1000)->socket, fallback->socket);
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

// The channel between builds, both ends in this process: the launcher waits
// synchronously, so it runs on a thread of its own while the running side
// serves from this thread's event loop.
TEST_F(SingleInstanceTest, AnotherBuildAsksTheRunningOneToQuitAndTakesItsPlace) {
  auto running = std::make_unique<SingleInstance>(paths(), nullptr, [] { return std::string("build-a"); });
  ASSERT_EQ(running->claim(), SingleInstance::Outcome::primary);
  QSignalSpy shown(running.get(), &SingleInstance::showRequested);
  std::atomic<int> quitRequests = 0;
  QObject::connect(running.get(), &SingleInstance::quitRequested, [&] { ++quitRequests; });

  // The same build and a tool that names none: the window comes forward.
  for (const std::string build : {"build-a", ""}) {
    std::optional<SingleInstance::Outcome> outcome;
    std::thread thread([&] { outcome = SingleInstance(paths(), nullptr, [build] { return build; }).claim(20s); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << build;
    thread.join();
    EXPECT_EQ(outcome, SingleInstance::Outcome::handedOff) << build;
  }
  EXPECT_EQ(shown.count(), 2);
  EXPECT_EQ(quitRequests, 0);

  // Another build: the running one is asked to quit; once it has let go of
  // the lock (here: is destroyed) the launcher holds it and listens.
  std::optional<SingleInstance::Outcome> outcome;
  bool listensAfterwards = false;
  std::thread thread([&] {
    SingleInstance next(paths(), nullptr, [] { return std::string("build-b"); });
    const SingleInstance::Outcome claimed = next.claim(20s);
    listensAfterwards = fs::exists(paths().socket);
    outcome = claimed;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return quitRequests == 1; }, 20000));
  EXPECT_TRUE(quietFor(200, [&] { return outcome.has_value(); })) << "the launcher waits for the running one to end";
  running.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
  thread.join();
  EXPECT_EQ(outcome, SingleInstance::Outcome::replaced);
  EXPECT_TRUE(listensAfterwards);
  EXPECT_EQ(shown.count(), 2);
}

// ./run after an update: the bundle in ~/Applications is replaced while the
// app runs from it, and the new build is launched from the same path.
TEST_F(SingleInstanceTest, ALaunchOfAnUpdatedBundleEndsTheOldBuildAndRunsTheNewOne) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  const fs::path bundle = run.home() / "Applications" / "Tarnwick.app";
  fs::create_directories(bundle.parent_path());
  fs::copy(BundleRun::builtProgram().parent_path().parent_path().parent_path(), bundle,
           fs::copy_options::recursive);
  const fs::path program = bundle / "Contents" / "MacOS" / "Tarnwick";
  auto old = std::make_unique<Child>(run.launch(program));
  ASSERT_TRUE(listening());
  // What the person wrote before the update, and a preference of theirs.
  {
    auto database = TarnwickDatabase::open(run.support() / "tarnwick.sqlite");
    Writer writer(database);
    const Project project = writer.createProject("Alpha", std::nullopt, std::string("AL"), "human").project;
    writer.addTasks(project.id, {TaskInput("Typed before the update")}, "human");
  }

  // Another build: the same program with bytes of its own appended (an ELF
  // file runs as before), put in place the way ./run does, by a rename.
  const fs::path replacement = bundle / "Contents" / "MacOS" / "Tarnwick.new";
  fs::copy_file(program, replacement);
  std::ofstream(replacement, std::ios::app | std::ios::binary) << "another build";
  fs::rename(replacement, program);

  const fs::path errors = run.root / "new-build.err";
  auto updated = std::make_unique<Child>(run.launch(program, {}, {}, errors));
  EXPECT_EQ(old->endsWithin(60s), 0) << "the old build quits cleanly";
  EXPECT_TRUE(run.answers(120s));
  EXPECT_FALSE(updated->ended()) << "the new build runs";
  const std::string said = BundleRun::bytesOf(errors);
  // Said once, in one line (the app's own log lines may follow).
  const std::string line = "Tarnwick: another build is running; it is asked to quit and this one starts in its place.\n";
  EXPECT_TRUE(said.starts_with(line)) << said;
  EXPECT_EQ(said.find("another build", line.size()), std::string::npos) << said;

  // Launches of the build now running hand over as before.
  auto again = std::make_unique<Child>(run.launch(program));
  EXPECT_EQ(again->endsWithin(120s), 0);
  EXPECT_FALSE(updated->ended());
  EXPECT_EQ(updated->terminate(), 0);

  SQLite::Database db((run.support() / "tarnwick.sqlite").string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
  EXPECT_EQ(db.execAndGet("SELECT count(*) FROM tasks WHERE title = 'Typed before the update'").getInt(), 1);
}

// A runtime folder too long for a socket path (some remote sessions): the
// guard moves to the user's folder under /tmp, as the change signal does.
TEST_F(SingleInstanceTest, TwoLaunchesWithALongRuntimeFolderLeaveOneApplication) {
  fs::path longRuntime = run.root.path();
  longRuntime /= std::string(130 - longRuntime.string().size() - 1, 'r');
  ASSERT_EQ(longRuntime.string().size(), 130u);
  fs::create_directory(longRuntime);
  fs::permissions(longRuntime, fs::perms::owner_all, fs::perm_options::replace);
  const auto guard = SingleInstance::pathsFor(run.support(), longRuntime.c_str(), ::geteuid());
  ASSERT_TRUE(guard);
  const std::string runtime = "XDG_RUNTIME_DIR=" + longRuntime.string();

  auto first = launch({runtime});
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(guard->socket); }, 120000));
  auto second = launch({runtime});
  EXPECT_EQ(second->endsWithin(120s), 0);
  EXPECT_FALSE(first->ended());
  EXPECT_EQ(first->terminate(), 0);
  fs::remove_all(guard->folder);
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
  EXPECT_TRUE(quietFor(500, [&] { return running.ended(); }));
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
