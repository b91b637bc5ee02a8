// The Writer's busiest calls on a board of 10,000 tasks: adding a batch of 50
// tasks, and an agent's typical update (status, criteria, files) of one task.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "core/Writer.h"
#include "data/Identifiers.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"

namespace {

using namespace tarnwick;

// Times two Writer calls against one shared SQLite board that the first caller of board() builds
// and fills, outside the timed loops. Nothing is deleted between iterations or benchmarks, so
// tasks added by the first benchmark are still in the database when the second updates the seeded
// ones. The update benchmark finds its tasks through the ids collected while seeding.
constexpr int boardSize = 10000;

// One database per process, in a temp folder, filled once. The change signal
// goes to a runtime folder inside it, never the user's.
struct Board {
  std::filesystem::path root;
  std::shared_ptr<TarnwickDatabase> database;
  std::unique_ptr<Writer> writer;
  Project project;
  std::vector<std::string> taskIds;

  Board() {
    root = bench::isolateEnvironment("tarnwick-bench");
    std::filesystem::create_directories(root / "support");
    database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    writer = std::make_unique<Writer>(database);

    const std::string now = Timestamp::now();
    project = Project{Identifiers::make(), "Bench", "BE", 1, std::nullopt, ProjectStatus::active,
                      std::nullopt, now, "human", now, "human"};
    // Tasks are added by project id, so the project row goes in before the first batch.
    database->write([&](SQLite::Database& db) { project.insert(db); });

    std::vector<TaskInput> batch;
    for (int i = 0; i < 50; ++i) {
      TaskInput input("Existing task " + std::to_string(i), "Some description text for the search index.");
      input.criteria = {"First criterion", "Second criterion"};
      input.tags = {"bench"};
      batch.push_back(input);
    }
    // 10,000 / 50 gives 200 calls and 10,000 ids. Keep boardSize a multiple of 50: 10,020 would
    // run 201 calls and leave 10,050 tasks.
    for (int done = 0; done < boardSize; done += 50) {
      for (const auto& t : writer->addTasks(project.id, batch, "human")) taskIds.push_back(t.id);
    }
  }
  // Both handles are let go before the folder holding the database is removed. The error_code
  // overload reports a failed removal there instead of throwing out of the destructor.
  ~Board() {
    writer.reset();
    database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

Board& board() {
  static Board instance;
  return instance;
}

void BM_AddTasks50(benchmark::State& state) {
  Board& b = board();
  std::vector<TaskInput> batch;
  for (int i = 0; i < 50; ++i) {
    TaskInput input("New task " + std::to_string(i), "Added by the benchmark.");
    input.criteria = {"Works", "Tested"};
    input.milestoneName = "Beta";
    batch.push_back(input);
  }
  for (auto _ : state) benchmark::DoNotOptimize(b.writer->addTasks(b.project.id, batch, "claude_code"));
  // Counts tasks rather than calls, so the reported rate is tasks per second.
  state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_AddTasks50)->Unit(benchmark::kMillisecond);

void BM_UpdateTaskStatusCriteriaFiles(benchmark::State& state) {
  Board& b = board();
  const TaskStatus cycle[] = {TaskStatus::inProgress, TaskStatus::inReview, TaskStatus::done, TaskStatus::todo};
  int64_t n = 0;
  for (auto _ : state) {
    // Strides through the board instead of walking neighbours: n = 0, 1, 2 picks indexes 0, 7919,
    // 5838. 7919 shares no factor with 10,000, so 10,000 iterations touch each seeded task once
    // before one repeats.
    const std::string& id = b.taskIds[static_cast<size_t>(n * 7919 % boardSize)];
    TaskUpdate update;
    update.status = cycle[n % 4];
    update.addCriteria = std::vector<std::string>{"Added criterion"};
    // Names one criterion by a number and the other by the seeded text in lower case.
    update.checkCriteria = std::vector<std::string>{"1", "second criterion"};
    // Two paths are new for each n and one is common to all updates: n = 3 gives src/file3.cpp,
    // src/shared.cpp and tests/file3Test.cpp.
    update.filesTouched = std::vector<std::string>{"src/file" + std::to_string(n) + ".cpp", "src/shared.cpp",
                                                   "tests/file" + std::to_string(n) + "Test.cpp"};
    benchmark::DoNotOptimize(b.writer->updateTask(id, update, "claude_code"));
    ++n;
  }
}
BENCHMARK(BM_UpdateTaskStatusCriteriaFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
