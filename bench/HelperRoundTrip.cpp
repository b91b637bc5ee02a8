// What an agent waits for: the helper's start to its first tools/list answer
// (a fresh process on an existing database each time), and one get_context
// round trip over the pipes on a project with 1,000 tasks.
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "HelperPipes.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::bench;

constexpr int taskCount = 1000;

// A temp home, support folder and runtime folder for the whole run, so the
// benchmark never touches the real user's files; filled once with a project
// of 1,000 tasks.
struct Environment {
  std::filesystem::path root;
  std::filesystem::path project;

  Environment() {
    root = isolateEnvironment("tarnwick-bench-helper");
    project = root / "work";
    std::filesystem::create_directories(project);

    auto db = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(db);
    auto created = writer.createProject("Bench", project.string(), std::string("BN"), "human").project;
    for (int batch = 0; batch < taskCount / 50; ++batch) {
      std::vector<TaskInput> items;
      for (int i = 0; i < 50; ++i) {
        items.emplace_back("Task " + std::to_string(batch * 50 + i), "Some description", i % 4, TaskType::feature,
                           i % 5 == 0 ? TaskStatus::backlog : TaskStatus::todo, std::nullopt, std::nullopt,
                           std::vector<std::string>{"criterion"});
      }
      writer.addTasks(created.id, items, "human");
    }
  }
  ~Environment() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

Environment& environment() {
  static Environment env;
  return env;
}

void BM_StartToFirstToolsList(benchmark::State& state) {
  environment();
  for (auto _ : state) {
    Helper helper(environment().project);
    helper.initialize();
    helper.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
    std::string answer = helper.readLine();
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_StartToFirstToolsList)->Unit(benchmark::kMillisecond);

void BM_GetContextRoundTrip1000Tasks(benchmark::State& state) {
  environment();
  Helper helper(environment().project);
  helper.initialize();
  int64_t id = 1;
  size_t bytes = 0;
  for (auto _ : state) {
    helper.send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", "tools/call"},
                 {"params", {{"name", "get_context"}, {"arguments", json::object()}}}});
    std::string answer = helper.readLine();
    bytes = answer.size();
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetContextRoundTrip1000Tasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
