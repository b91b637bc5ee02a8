// The real app ends promptly on SIGTERM with a large board loaded, and what
// it wrote before is on disk afterwards.
#include <chrono>
#include <iostream>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "shell/BundleRun.h"
#include "support/MachineLoad.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fills the board as a busy project looks: 1,000 cards over the lanes.
std::string fillBoard(const fs::path& databaseFile) {
  auto database = TarnwickDatabase::open(databaseFile);
  Writer writer(database);
  const std::string project = writer.createProject("Busy", std::nullopt, "BU", "human").project.id;
  std::vector<Task> made;
  std::vector<TaskInput> batch;
  for (int i = 0; i < 1000; ++i) {
    batch.emplace_back("Task number " + std::to_string(i + 1) + " with a title of ordinary length");
    if (batch.size() == 50) {
      for (Task& task : writer.addTasks(project, batch, "human")) made.push_back(std::move(task));
      batch.clear();
    }
  }
  TaskUpdate update;
  update.status = TaskStatus::inProgress;
  for (size_t i = 0; i < 200; ++i) writer.updateTask(made[i].id, update, "human");
  return project;
}

TEST(QuitTime, SigtermEndsTheAppShowingALargeBoardPromptly) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  BundleRun run;
  const fs::path databaseFile = run.support() / "tarnwick.sqlite";
  fillBoard(databaseFile);

  const pid_t pid = run.launch(BundleRun::builtProgram());
  ASSERT_GT(pid, 0);
  // Up, with the board's first load and frames behind it: the app answers
  // on its socket once its event loop runs, and again after the frames.
  ASSERT_TRUE(run.answers(120s));
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(run.answers(120s));

  const auto start = std::chrono::steady_clock::now();
  const int status = BundleRun::terminate(pid, 60s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(status, 0);
  // The goal is 300 ms on an idle machine (bench/app/RestingCost); the bound
  // leaves room for a test machine while still failing a quit that waits on
  // timers, children or a torn-down scene, and widens on a loaded machine.
  const auto bound = allowForLoad(1000ms);
  EXPECT_LT(took, bound) << "quit took " << took.count() << " ms";
  std::cout << "quit took " << took.count() << " ms (bound " << bound.count() << " ms)\n";

  // The database opens cleanly with every card.
  SQLite::Database db(databaseFile.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM tasks").getInt(), 1000);
}

}  // namespace
}  // namespace tarnwick::test
