// The git schedule and branch label against a real repository made here.
#include <sys/stat.h>

#include "ServicesFixture.h"
#include "core/WriterInputs.h"
#include "core/process/ProcessRunner.h"
#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/NewProjectOutcome.h"
#include "model/GitSchedule.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "support/app/QuietFor.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Runs the git schedule against a real repository in the test home, where commit subjects are what
// move tasks and the database and stored settings show the outcome. makeRepoProject has to come
// first: it sets repo_, which every git and commit call uses as its folder, and adds the tasks
// that subjects such as "fix TW-12 crash" refer to. Tests then refresh the board before they scan,
// so the model has a loaded project to work on. slowGit puts a delay in front of git for tests
// about what happens while it is still running.
class GitScheduleTest : public test::ServicesTest {
 protected:
  void git(const std::vector<std::string>& args) {
    std::vector<std::string> all{"-C", repo_.string()};
    all.insert(all.end(), args.begin(), args.end());
    // Author and committer come from the environment because git refuses to commit without an
    // identity, and the machine may have none configured.
    auto result = ProcessRunner::run("/usr/bin/git", all,
                                     {{"GIT_AUTHOR_NAME", "T"}, {"GIT_AUTHOR_EMAIL", "t@example.com"},
                                      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@example.com"}});
    // A fatal assertion here leaves only this helper; the calling test is marked failed but
    // carries on.
    ASSERT_TRUE(result && result->succeeded());
  }
  void commit(const std::string& subject) { git({"commit", "--allow-empty", "-q", "-m", subject}); }

  Project makeRepoProject(const std::string& name = "Alpha") {
    repo_ = home() / "repo";
    fs::create_directories(repo_);
    // Naming the branch keeps the result independent of the machine's init.defaultBranch; a test
    // below expects "main".
    git({"init", "-q", "-b", "main"});
    Project project = writer_.createProject(name, repo_.string(), std::string("TW"), "human").project;
    std::vector<TaskInput> items;
    for (int i = 1; i <= 12; ++i) items.emplace_back("Task " + std::to_string(i));
    writer_.addTasks(project.id, items, "human");
    return project;
  }

  // The sleep comes before git, so the answer is at least that many seconds late. Git's exit
  // status is kept across the touch and handed on, so callers still see a failure.
  fs::path slowGit(int seconds) {
    const fs::path wrapper = home() / "slow-git";
    // It leaves "<wrapper>.done" once git has answered.
    test::writeFile(wrapper, "#!/bin/sh\nsleep " + std::to_string(seconds) + "\n/usr/bin/git \"$@\"\nstatus=$?\ntouch \"$0.done\"\nexit $status\n");
    ::chmod(wrapper.c_str(), 0755);
    return wrapper;
  }

  TaskStatus status(const Project& p, int64_t number) {
    // The result is dereferenced without a check, so number must belong to an existing task, here
    // 1 to 12.
    return database_->read([&](SQLite::Database& db) { return Queries::task(db, p.id, number)->status; });
  }
  int64_t count(const std::string& sql) {
    return database_->read([&](SQLite::Database& db) { return RecordFetch::fetchCount(db, sql); });
  }

  fs::path repo_;
};

TEST_F(GitScheduleTest, ScanLinksClosesStoresTheStartTimeAndASecondScanRefreshesNothing) {
  EXPECT_EQ(GitLinker::scanTime(Timestamp::date("2026-01-21T12:00:00.000Z").value()), "2026-01-21T12:00:00Z");
  const Project p = makeRepoProject();
  commit("fix TW-12 crash");
  commit("TW-7 wip");
  // Whole seconds, because scanTime drops fractions. A minute ahead of the real time, so the
  // stored value matches only if it came from clock_.
  const auto at = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + std::chrono::seconds(60);
  clock_.setNow(at);
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));

  ASSERT_TRUE(finish(model().git().scan()));
  // "fix TW-12 crash" closes its task while "TW-7 wip" only links, so both commits get a row but
  // one task is done.
  EXPECT_EQ(status(p, 12), TaskStatus::done);
  EXPECT_EQ(status(p, 7), TaskStatus::todo);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_commits"), 2);
  // Each underscore in LIKE matches exactly one character, so the summary must end in a
  // seven-character commit id.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary LIKE 'closed TW-12 from commit _______'"), 1);
  EXPECT_EQ(writer_.setting(GitLinker::lastScanKey(p.id)), GitLinker::scanTime(at));
  ASSERT_TRUE(waitFor([&] { return model().git().currentBranch() == std::optional<std::string>("main"); }));

  int loads = 0;
  // Connected after the first scan, so that only reloads from the second one are counted.
  QObject::connect(&model(), &AppModel::loadedChanged, [&] { ++loads; });
  ASSERT_TRUE(finish(model().git().scan()));
  EXPECT_TRUE(test::quietFor(50, [&] { return loads != 0; })) << "a scan that changes nothing reloads the board";
}

TEST_F(GitScheduleTest, TheStoredTimeIsTakenBeforeGitRuns) {
  const Project p = makeRepoProject();
  commit("TW-1 start");
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));
  model().git().setLinker(GitLinker{slowGit(2).string()});
  ASSERT_TRUE(finish(model().git().scan()));
  // The wrapper sleeps two seconds, so a scan begun at 12:00:00 ends at 12:00:02 or later and this
  // bound is at least 12:00:01, still after the start.
  const std::string end = GitLinker::scanTime(std::chrono::system_clock::now() - std::chrono::seconds(1));
  const auto stored = writer_.setting(GitLinker::lastScanKey(p.id));
  ASSERT_TRUE(stored);
  // Comparing the strings orders the times, since the format is fixed in width and runs from year
  // to second.
  EXPECT_LE(*stored, end);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_commits"), 1);
}

TEST_F(GitScheduleTest, ABranchReadFinishingAfterASwitchIsDropped) {
  makeRepoProject("Alpha");
  commit("first");
  const Project other = writer_.createProject("Beta", std::nullopt, std::string("BE"), "human").project;
  // Set before the refresh so that Alpha's branch read is the slow one and is still running at the
  // switch.
  model().git().setLinker(GitLinker{slowGit(1).string()});
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));  // Alpha first: its branch read starts
  model().switchProject(QString::fromStdString(other.id));
  ASSERT_TRUE(waitFor(
      [&] { return model().boardRefresh().loaded() && model().boardRefresh().loaded()->project.id == other.id; }));
  // Without waiting for the marker, the quiet check could pass merely because Alpha's answer had
  // not arrived yet. Beta has no folder, so a branch showing up afterwards can only be Alpha's.
  ASSERT_TRUE(waitFor([&] { return fs::exists(home() / "slow-git.done"); }));
  EXPECT_TRUE(test::quietFor(100, [&] { return model().git().currentBranch().has_value(); }))
      << "Alpha's branch shows on Beta";
}

TEST_F(GitScheduleTest, TimerRestartsAsOneAndMissingGitStopsSilently) {
  const Project p = makeRepoProject();
  commit("fix TW-3");
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));
  model().git().setLinker(GitLinker{(home() / "no-git").string()});
  model().git().begin();
  model().git().begin();
  // Two begin calls leave one wait: the second replaces the first instead of adding a timer.
  EXPECT_EQ(clock_.pendingWaits(std::chrono::seconds(180), Clock::WaitKind::continuous), 1);
  clock_.advance(std::chrono::seconds(180));
  EXPECT_EQ(clock_.pendingWaits(std::chrono::seconds(180), Clock::WaitKind::continuous), 1);
  // Watches both traces a failed scan could leave, the unavailable flag and a stored scan time;
  // neither may appear.
  EXPECT_TRUE(test::quietFor(50, [&] {
    return model().git().gitUnavailable() || writer_.setting(GitLinker::lastScanKey(p.id)).has_value();
  }));
  EXPECT_FALSE(model().git().gitUnavailable());
  EXPECT_EQ(writer_.setting(GitLinker::lastScanKey(p.id)), std::nullopt);
  EXPECT_EQ(status(p, 3), TaskStatus::todo);
}

}  // namespace
}  // namespace tarnwick
