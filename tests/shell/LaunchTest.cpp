// The real application binary, run from a copy of the bundle in a temporary
// ~/Applications, offscreen, with fresh folders.
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/TarnwickDatabase.h"
#include "shell/StartUp.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path builtBundle = fs::path(TARNWICK_BUILD_DIR) / "Tarnwick.app";

template <class F>
bool waitFor(F&& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() {
    for (const char* sub : {"home", "support", "run", "config"}) fs::create_directories(root / sub);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    bundle = root / "home" / "Applications" / "Tarnwick.app";
    fs::create_directories(bundle.parent_path());
    fs::copy(builtBundle, bundle, fs::copy_options::recursive);
  }

  // Starts the copied binary; returns its pid.
  pid_t launch() {
    const std::string program = (bundle / "Contents" / "MacOS" / "Tarnwick").string();
    const std::vector<std::string> environment = {
        "HOME=" + (root / "home").string(),
        "TARNWICK_SUPPORT_DIR=" + (root / "support").string(),
        "XDG_RUNTIME_DIR=" + (root / "run").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_CACHE_HOME=" + (fs::path(TARNWICK_BUILD_DIR) / "test-cache").string(),
        "QT_QPA_PLATFORM=offscreen",
        "QT_QUICK_BACKEND=software",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string(),
        "TZ=UTC",
        "LANG=C.UTF-8",
        "PATH=/usr/bin:/bin",
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> env;
      for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
      env.push_back(nullptr);
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), argv, env.data());
      ::_exit(127);
    }
    return pid;
  }

  // Sends SIGTERM and returns the exit status, or -1 when the process did
  // not end within `limit`.
  static int terminate(pid_t pid, std::chrono::milliseconds limit) {
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  TempDir root;
  fs::path bundle;
};

TEST_F(LaunchTest, CreatesTheDatabaseLinksTheHelperAndQuitsOnSigterm) {
  ASSERT_TRUE(fs::exists(builtBundle / "Contents" / "MacOS" / "Tarnwick")) << "build the bundle first";
  const fs::path database = root / "support" / "tarnwick.sqlite";
  const fs::path link = root / "support" / "bin" / "tarnwick-mcp";
  const pid_t pid = launch();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitFor([&] { return fs::exists(database) && fs::is_symlink(link); }, 15s));
  // Let the window come up before asking it to end.
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(terminate(pid, 2s), 0);

  EXPECT_EQ(fs::read_symlink(link), bundle / "Contents" / "Helpers" / "tarnwick-mcp");
  SQLite::Database db(database.string(), SQLite::OPEN_READONLY);
  SQLite::Statement version(db, "SELECT value FROM settings WHERE key = 'schema_version'");
  ASSERT_TRUE(version.executeStep());
  EXPECT_GT(version.getColumn(0).getInt64(), 0);
}

TEST(StartUpTest, ANewerSchemaLeavesNoDatabaseAndTheFileUnchanged) {
  TempDir root;
  const fs::path support = root / "support";
  {
    auto database = TarnwickDatabase::open(support / "tarnwick.sqlite");
  }
  {
    SQLite::Database db((support / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE settings SET value = '999' WHERE key = 'schema_version'");
  }
  const std::string before = bytesOf(support / "tarnwick.sqlite");
  const StartUpResult result = StartUp::prepare({"Tarnwick"}, {{"TARNWICK_SUPPORT_DIR", support.string()}},
                                                root / "home" / "Applications" / "Tarnwick.app", root / "home");
  EXPECT_EQ(result.database, nullptr);
  EXPECT_FALSE(result.outsideApplications);
  EXPECT_EQ(result.arguments, std::vector<std::string>{"Tarnwick"});
  EXPECT_EQ(bytesOf(support / "tarnwick.sqlite"), before);
}

TEST(StartUpTest, OutsideTheApplicationsFoldersTheOldLinkStays) {
  TempDir root;
  const fs::path support = root / "support";
  fs::create_directories(support / "bin");
  fs::create_symlink("/old/helper", support / "bin" / "tarnwick-mcp");
  const StartUpResult result = StartUp::prepare({"Tarnwick"}, {{"TARNWICK_SUPPORT_DIR", support.string()}},
                                                fs::path(TARNWICK_BUILD_DIR) / "Tarnwick.app", root / "home");
  EXPECT_TRUE(result.outsideApplications);
  EXPECT_EQ(fs::read_symlink(support / "bin" / "tarnwick-mcp"), "/old/helper");
  ASSERT_NE(result.database, nullptr);
  EXPECT_TRUE(fs::exists(support / "tarnwick.sqlite"));
}

}  // namespace
}  // namespace tarnwick::test
