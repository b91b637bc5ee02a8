// The real application binary, run from a copy of the bundle in a temporary
// ~/Applications, offscreen, with fresh folders.
#include <chrono>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/TarnwickDatabase.h"
#include "shell/BundleRun.h"
#include "shell/StartUp.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path builtBundle = fs::path(TARNWICK_BUILD_DIR) / "Tarnwick.app";

// Polls about every 20 ms until `done` holds or the limit passes. The steady clock keeps the limit
// right if the system time is changed.
template <class F>
bool waitFor(F&& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  // One last check, so a condition that came true during the final sleep still counts; with a zero
  // limit this is the only check.
  return done();
}

std::string bytesOf(const fs::path& file) { return BundleRun::bytesOf(file); }

// The bundle copied into the temporary home's Applications folder.
class LaunchTest : public ::testing::Test {
 protected:
  LaunchTest() {
    bundle = run.home() / "Applications" / "Tarnwick.app";
    fs::create_directories(bundle.parent_path());
    // The copy creates `bundle` itself but not its parents, hence the step before. Without
    // `recursive`, the nested Contents folders would be left out.
    fs::copy(builtBundle, bundle, fs::copy_options::recursive);
  }

  pid_t launch() { return run.launch(bundle / "Contents" / "MacOS" / "Tarnwick"); }

  BundleRun run;
  fs::path bundle;
};

TEST_F(LaunchTest, CreatesTheDatabaseLinksTheHelperAndQuitsOnSigterm) {
  ASSERT_TRUE(fs::exists(builtBundle / "Contents" / "MacOS" / "Tarnwick")) << "build the bundle first";
  const fs::path database = run.support() / "tarnwick.sqlite";
  const fs::path link = run.support() / "bin" / "tarnwick-mcp";
  const pid_t pid = launch();
  ASSERT_GT(pid, 0);
  // `is_symlink` looks at the link itself, so this waits for the link to be made, whether or not
  // its target exists.
  ASSERT_TRUE(waitFor([&] { return fs::exists(database) && fs::is_symlink(link); }, 120s));
  // Up, with its signal handlers in place, before it is asked to end.
  EXPECT_TRUE(run.answers(120s));
  EXPECT_EQ(BundleRun::terminate(pid, 60s), 0);

  // The link must name the helper inside the copied bundle that was launched, not the one in the
  // build folder.
  EXPECT_EQ(fs::read_symlink(link), bundle / "Contents" / "Helpers" / "tarnwick-mcp");
  // Read only after the app has exited; a read-only open creates nothing, so a missing database
  // throws here.
  SQLite::Database db(database.string(), SQLite::OPEN_READONLY);
  SQLite::Statement version(db, "SELECT value FROM settings WHERE key = 'schema_version'");
  ASSERT_TRUE(version.executeStep());
  // Text that is not a number reads as 0 and fails too.
  EXPECT_GT(version.getColumn(0).getInt64(), 0);
}

TEST(StartUpTest, ANewerSchemaLeavesNoDatabaseAndTheFileUnchanged) {
  TempDir root;
  const fs::path support = root / "support";
  {
    // The scope ends this handle before the schema version is edited through a second connection.
    auto database = TarnwickDatabase::open(support / "tarnwick.sqlite");
  }
  {
    SQLite::Database db((support / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
    db.exec("UPDATE settings SET value = '999' WHERE key = 'schema_version'");
  }
  // Taken once the editing connection has closed, so any difference later comes from `prepare`.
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
  // The target need not exist: `read_symlink` below returns the stored path without following it.
  fs::create_symlink("/old/helper", support / "bin" / "tarnwick-mcp");
  const StartUpResult result = StartUp::prepare({"Tarnwick"}, {{"TARNWICK_SUPPORT_DIR", support.string()}},
                                                fs::path(TARNWICK_BUILD_DIR) / "Tarnwick.app", root / "home");
  EXPECT_TRUE(result.outsideApplications);
  EXPECT_EQ(fs::read_symlink(support / "bin" / "tarnwick-mcp"), "/old/helper");
  // Running from the build folder leaves the link alone but still opens the database.
  ASSERT_NE(result.database, nullptr);
  EXPECT_TRUE(fs::exists(support / "tarnwick.sqlite"));
}

}  // namespace
}  // namespace tarnwick::test
