// Agents at work: one helper making 1,000 mixed tool calls in one session
// (add_tasks, update_task, next_task, list_tasks), and eight helpers doing the
// same at once on one database. Reports calls per second and the slowest
// single call.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "HelperPipes.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::bench;
using Clock = std::chrono::steady_clock;

constexpr int callsPerHelper = 1000;

// The static local is built on the first call and shared by both benchmarks. makeProject reaches
// it before session threads exist, and those threads then read the same path.
std::filesystem::path& benchRoot() {
  static std::filesystem::path root = [] {
    auto r = isolateEnvironment("tarnwick-bench-session");
    TarnwickDatabase::open(r / "support" / "tarnwick.sqlite");
    return r;
  }();
  return root;
}

// A fresh project per run, so every run starts from the same board size.
std::string makeProject(int run) {
  auto folder = benchRoot() / ("project-" + std::to_string(run));
  std::filesystem::create_directories(folder);
  auto db = TarnwickDatabase::open(benchRoot() / "support" / "tarnwick.sqlite");
  // Run 3 gets folder project-3 and prefix R3, so runs share one database but not a project.
  std::string prefix = "R" + std::to_string(run);
  return Writer(db).createProject("Run " + std::to_string(run), folder.string(), prefix, "human").project.keyPrefix;
}

// One session's totals; runHelpers takes the maximum of the times and the sum of the errors.
struct SessionResult {
  double slowestMs = 0;
  int errors = 0;
};

// One agent's session of mixed calls on the project.
SessionResult runSession(const std::string& clientName, const std::string& project) {
  // The helper starts in the shared root rather than the project's folder, so the calls below name
  // the project or a task key themselves.
  Helper helper(benchRoot());
  helper.initialize(clientName);
  SessionResult result;
  std::vector<std::string> mine;
  for (int i = 0; i < callsPerHelper; ++i) {
    json call;
    std::string tool;
    // 1,000 calls give 250 of each tool, and each update directly follows this session's own add.
    switch (i % 4) {
      case 0:
        tool = "add_tasks";
        call = {{"project", project},
                {"tasks", json::array({{{"title", clientName + " task " + std::to_string(i)},
                                        {"criteria", {"first", "second"}}}})}};
        break;
      case 1:
        tool = "update_task";
        // The newest task this session added; the "-1" key is used only while no add has
        // succeeded.
        call = {{"key", mine.empty() ? project + "-1" : mine.back()},
                {"check_criteria", {"1"}},
                {"files_touched", {"src/file" + std::to_string(i) + ".cpp"}}};
        break;
      case 2:
        tool = "next_task";
        call = {{"project", project}};
        break;
      default:
        tool = "list_tasks";
        call = {{"project", project}, {"limit", 20}};
        break;
    }
    auto start = Clock::now();
    // The measured time covers writing the request, waiting for the answer line and parsing it.
    json answer = helper.callTool(tool, call);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.slowestMs = std::max(result.slowestMs, ms);
    // A result without isError yields null here, which does not equal true and so counts as
    // success.
    if (answer["isError"] == true) {
      ++result.errors;
    } else if (tool == "add_tasks") {
      // The tool's text is itself JSON, hence the second parse; the first created entry becomes
      // the key for the next update.
      mine.push_back(json::parse(answer["content"][0]["text"].get<std::string>())["created"][0]);
    }
  }
  return result;
}

void runHelpers(benchmark::State& state, int helpers) {
  // Static, so the count runs on across both benchmarks and no two runs in a process reuse a
  // prefix or folder.
  static int run = 0;
  // Indexed by helper number, so `helpers` must not exceed eight.
  const std::vector<std::string> clients{"claude-code", "cursor", "codex", "claude-ai",
                                         "Zed Editor",  "Agent Five", "Agent Six", "Agent Seven"};
  double slowest = 0;
  int errors = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string project = makeProject(++run);
    state.ResumeTiming();
    // Sized before the threads start: each writes only its own slot, so no lock is needed.
    std::vector<SessionResult> results(static_cast<size_t>(helpers));
    std::vector<std::thread> threads;
    for (int h = 0; h < helpers; ++h) {
      threads.emplace_back([&, h] { results[static_cast<size_t>(h)] = runSession(clients[static_cast<size_t>(h)], project); });
    }
    for (auto& t : threads) t.join();
    for (const auto& r : results) {
      slowest = std::max(slowest, r.slowestMs);
      errors += r.errors;
    }
    // Failed calls count too: eight helpers add 8,000 per iteration.
    calls += static_cast<int64_t>(helpers) * callsPerHelper;
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
  state.counters["slowest_ms"] = slowest;
  state.counters["errors"] = errors;
}

void BM_OneHelperThousandMixedCalls(benchmark::State& state) { runHelpers(state, 1); }
// Real time, because the main thread mostly waits in join while the work happens in other threads
// and processes.
BENCHMARK(BM_OneHelperThousandMixedCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_EightHelpersThousandMixedCallsEach(benchmark::State& state) { runHelpers(state, 8); }
BENCHMARK(BM_EightHelpersThousandMixedCallsEach)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
