// The daily copy and its retention, in a temp support folder.
#include <sys/stat.h>

#include <algorithm>

#include "ServicesFixture.h"
#include "data/TarnwickDatabase.h"
#include "model/NewProjectOutcome.h"
#include "model/DailyBackups.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Runs the daily backup with a clock and a support folder that the tests control, then looks at
// the files on disk. The clock's date becomes part of the copy's name, so it is set before
// runIfNeeded, and the returned future must finish before the folder is read. A run writes the
// day's copy, tightens permissions and removes the oldest copies beyond fourteen. Listing the
// names needs an existing folder, since directory_iterator throws without one.
class DailyBackupTest : public test::ServicesTest {
 protected:
  fs::path folder() const { return support() / "backups"; }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder())) all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(DailyBackupTest, TodaysCopyOpensWithTheTasks) {
  const Project p = writer_.createProject("App", std::nullopt, std::string("AP"), "human").project;
  writer_.addTasks(p.id, {TaskInput("Ship it")}, "human");
  clock_.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
  ASSERT_TRUE(finish(model().backups().runIfNeeded()));
  // Opened as a database and queried, so a file with the right name but incomplete contents would
  // fail.
  auto copy = TarnwickDatabase::open(folder() / "tarnwick-2026-01-21.sqlite");
  const auto titles = copy->read([&](SQLite::Database& db) {
    SQLite::Statement statement(db, "SELECT title FROM tasks");
    std::vector<std::string> all;
    while (statement.executeStep()) all.push_back(statement.getColumn(0).getString());
    return all;
  });
  EXPECT_EQ(titles, std::vector<std::string>{"Ship it"});
}

// Whatever the umask, the copies are the owner's alone; a folder and copies
// an older build left readable are tightened.
TEST_F(DailyBackupTest, TheFolderAndEveryCopyAreTheOwnersAlone) {
  // With this umask new folders and files commonly come out as 0755 and 0644, so the modes
  // expected below have to be set on purpose.
  const mode_t old = ::umask(022);
  fs::create_directories(folder());
  ::chmod(folder().c_str(), 0755);
  test::writeFile(folder() / "tarnwick-2026-01-20.sqlite", "older");
  ::chmod((folder() / "tarnwick-2026-01-20.sqlite").c_str(), 0644);
  clock_.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
  // Kept and asserted only after the umask is restored: a failed ASSERT leaves the test at once,
  // and the umask belongs to the whole process.
  const bool done = finish(model().backups().runIfNeeded());
  ::umask(old);
  ASSERT_TRUE(done);
  auto mode = [](const fs::path& path) {
    struct stat info {};
    // The mask drops the file type and keeps the permission bits. A missing file gives 0, which
    // matches none of the expected modes.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode(folder()), 0700u);
  EXPECT_EQ(mode(folder() / "tarnwick-2026-01-20.sqlite"), 0600u);
  EXPECT_EQ(mode(folder() / "tarnwick-2026-01-21.sqlite"), 0600u);
}

TEST_F(DailyBackupTest, KeepsTheNewestFourteenAndLeavesEverythingElse) {
  fs::create_directories(folder());
  for (int day = 1; day <= 15; ++day) {
    char name[40];
    std::snprintf(name, sizeof name, "tarnwick-2020-01-%02d.sqlite", day);
    test::writeFile(folder() / name, "old");
  }
  for (const char* other : {"tarnwick-manual.sqlite", "notes.txt", "tarnwick-2020-01-01.db",
                            "Tarnwick-2020-01-01.sqlite", ".tarnwick-2020-01-16-ab12.partial"}) {
    test::writeFile(folder() / other, "x");
  }
  clock_.setNow(Timestamp::date("2020-01-16T09:00:00.000Z").value());
  ASSERT_TRUE(finish(model().backups().runIfNeeded()));

  std::vector<std::string> expected{".tarnwick-2020-01-16-ab12.partial", "Tarnwick-2020-01-01.sqlite", "notes.txt",
                                    "tarnwick-2020-01-01.db"};
  // Days 1 to 15, the new copy of day 16 and tarnwick-manual.sqlite make 17 names of the form
  // tarnwick-*.sqlite. The manual one sorts after the dated ones and takes a place among the
  // fourteen, so thirteen dated copies stay and days 1 to 3 go. The other four differ in prefix,
  // case or ending and are not counted.
  for (int day = 4; day <= 16; ++day) {
    char name[40];
    std::snprintf(name, sizeof name, "tarnwick-2020-01-%02d.sqlite", day);
    expected.push_back(name);
  }
  expected.push_back("tarnwick-manual.sqlite");
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  EXPECT_NO_THROW(TarnwickDatabase::open(folder() / "tarnwick-2020-01-16.sqlite")) << "the stale partial did not block it";
}

TEST_F(DailyBackupTest, UnderATestRunnerNothingIsCopied) {
  application_.env()["XCTestConfigurationFilePath"] = "x";
  ASSERT_TRUE(finish(model().backups().runIfNeeded()));
  // Not even the folder is made, so the run ended before it touched the disk.
  EXPECT_FALSE(fs::exists(folder()));
}

}  // namespace
}  // namespace tarnwick
