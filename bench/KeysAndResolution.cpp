// Task keys and project resolution: scanning a git log's worth of commit
// subjects for keys, parsing single keys, and resolving the project of a tool
// call by its folders among 200 projects.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "core/ProjectResolver.h"
#include "core/TaskKey.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

namespace {

using namespace tarnwick;

// 2000 commit subjects, a third of them naming a key.
std::string commitLog() {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    switch (i % 3) {
      case 0: text += "Fixes TW-" + std::to_string(i) + ": tidy the board diff\n"; break;
      case 1: text += "Refactor the loader (no key here, just words and x-1 things)\n"; break;
      // The line opens with a non-ASCII letter, so the scan also has to cross multi-byte text
      // before it reaches the key.
      default: text += "Übersicht: zeigt jetzt ABC-" + std::to_string(i) + " und mehr\n"; break;
    }
  }
  return text;
}

// The log is built before the loop, so its cost stays out of the timing: the clock starts at the
// loop over `state`.
void BM_ScanCommitLog(benchmark::State& state) {
  const std::string text = commitLog();
  size_t found = 0;
  for (auto _ : state) {
    auto keys = TaskKey::scan(text);
    // Overwritten on each pass, not summed, so the counter gives the keys of one pass however many
    // iterations run.
    found = keys.size();
    benchmark::DoNotOptimize(keys);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["keys"] = static_cast<double>(found);
}
BENCHMARK(BM_ScanCommitLog);

void BM_ParseKey(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TaskKey::parse(" tw-045 "));
}
BENCHMARK(BM_ParseKey);

struct Projects {
  std::filesystem::path root;
  std::shared_ptr<TarnwickDatabase> database;

  Projects() {
    // The database and the project folders both sit under this root, so removing the one tree
    // clears them together.
    root = bench::isolateEnvironment("tarnwick-bench");
    database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    const Writer writer(database);
    for (int i = 0; i < 200; ++i) {
      const auto folder = root / "code" / ("repo" + std::to_string(i));
      std::filesystem::create_directories(folder);
      writer.createProject("Project " + std::to_string(i), folder.string(), std::nullopt, "human");
    }
  }
  ~Projects() { std::filesystem::remove_all(root); }
};

void BM_ResolveByRoots(benchmark::State& state) {
  // The library may call this function several times while it settles on an iteration count. The
  // static keeps the 200 projects from being made again on each call.
  static Projects projects;
  const ProjectResolver resolver(projects.database);
  // The registered folder is `repo150` and the root passed in is `src` below it, so an exact
  // comparison of paths would not match. The lookup has to work from a parent folder.
  const std::vector<std::string> roots = {(projects.root / "code" / "repo150" / "src").string()};
  for (auto _ : state) benchmark::DoNotOptimize(resolver.resolve(std::nullopt, roots, std::nullopt));
}
BENCHMARK(BM_ResolveByRoots)->Unit(benchmark::kMicrosecond);

void BM_ResolveByToken(benchmark::State& state) {
  static Projects projects;
  const ProjectResolver resolver(projects.database);
  // The token is the name the fixture gave project 150. With no roots passed, the folders play no
  // part here.
  for (auto _ : state) benchmark::DoNotOptimize(resolver.resolve(std::string("Project 150"), {}, std::nullopt));
}
BENCHMARK(BM_ResolveByToken)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
