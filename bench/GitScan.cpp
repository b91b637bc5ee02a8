// The git scan of one project: the first scan lists the whole history, so this
// measures git log, parsing and key scanning on a repository of 100,000
// commits, generated once with git fast-import.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "core/git/GitLinker.h"
#include "core/process/ProcessRunner.h"

namespace {

using namespace tarnwick;
namespace fs = std::filesystem;

constexpr int commitCount = 100000;
const std::string gitPath = "/usr/bin/git";

// Subjects in the mix a project sees: plain work, keys, closings, keys of
// other projects, lower-case keys and retired prefixes.
std::string subject(int i) {
  const int n = i % 3000 + 1;
  switch (i % 8) {
    case 0: return "Fixes TW-" + std::to_string(n) + ", TW-" + std::to_string(n + 1);
    case 1: return "Refactor the loader for TW-" + std::to_string(n);
    case 2: return "Update dependencies and tidy the build scripts";
    case 3: return "closes tw-" + std::to_string(n) + " after review";
    case 4: return "OLD-" + std::to_string(n) + ": port the remaining screens (see ZZ-" + std::to_string(n) + ")";
    case 5: return "Merge upstream changes into the feature branch without conflicts";
    case 6: return "resolved TW-" + std::to_string(n) + " and TW-" + std::to_string(n + 2) + " in one go";
    default: return "Typo in README";
  }
}

class Repository {
 public:
  Repository() {
    char pattern[] = "/tmp/tarnwick-gitscan-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    run({"init", "-q", "-b", "main"});
    const fs::path stream = folder_ / "import.stream";
    {
      std::ofstream out(stream, std::ios::binary);
      for (int i = 0; i < commitCount; ++i) {
        const std::string message = subject(i) + "\n";
        const long when = 1700000000L + i * 60L;
        out << "commit refs/heads/main\n"
            << "author Tess <tess@example.com> " << when << " +0100\n"
            << "committer Tess <tess@example.com> " << when << " +0100\n"
            << "data " << message.size() << "\n"
            << message << "\n";
      }
    }
    // fast-import reads its stream on standard input; the stream and the
    // repository are passed to the shell as positional arguments. A generous
    // malloc top pad keeps it from growing and trimming its heap on every
    // commit, which costs minutes on some virtual machines.
    auto imported = ProcessRunner::run(
        "/bin/sh", {"-c", "exec \"$0\" -C \"$1\" fast-import --quiet < \"$2\"", gitPath, folder_.string(),
                    stream.string()},
        {{"GLIBC_TUNABLES", "glibc.malloc.top_pad=268435456:glibc.malloc.trim_threshold=1073741824"}});
    if (!imported || imported->exitStatus != 0) {
      std::cerr << "git fast-import failed\n";
      std::exit(1);
    }
    fs::remove(stream);
  }
  ~Repository() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& folder() const { return folder_; }

 private:
  void run(std::vector<std::string> args) {
    args.insert(args.begin(), {"-C", folder_.string()});
    ProcessRunner::run(gitPath, args);
  }
  fs::path folder_;
};

Repository& repository() {
  static Repository repo;
  return repo;
}

std::string rawLog() {
  const std::string format = std::string("--format=%H") + GitLinker::sep + "%s" + GitLinker::sep + "%aI";
  auto result = ProcessRunner::run(gitPath, {"-C", repository().folder().string(), "log", "--no-merges", format});
  return result ? result->standardOutput : "";
}

void BM_GitLog(benchmark::State& state) {
  repository();  // built before the clock starts
  GitLinker linker{gitPath};
  size_t commits = 0;
  for (auto _ : state) {
    auto log = linker.log(repository().folder().string(), std::nullopt);
    commits = log.size();
    benchmark::DoNotOptimize(log);
  }
  state.counters["commits"] = static_cast<double>(commits);
}
BENCHMARK(BM_GitLog)->Unit(benchmark::kMillisecond);

void BM_ParseLog(benchmark::State& state) {
  const std::string output = rawLog();
  for (auto _ : state) {
    auto commits = GitLinker::parseLog(output);
    benchmark::DoNotOptimize(commits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(output.size()));
}
BENCHMARK(BM_ParseLog)->Unit(benchmark::kMillisecond);

void BM_Linkages(benchmark::State& state) {
  const auto commits = GitLinker::parseLog(rawLog());
  size_t links = 0;
  for (auto _ : state) {
    auto result = GitLinker::linkages(commits, {"TW", "OLD"});
    links = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["linkages"] = static_cast<double>(links);
}
BENCHMARK(BM_Linkages)->Unit(benchmark::kMillisecond);

void BM_FullScan(benchmark::State& state) {
  repository();
  GitLinker linker{gitPath};
  for (auto _ : state) {
    auto links = GitLinker::linkages(linker.log(repository().folder().string(), std::nullopt), {"TW", "OLD"});
    benchmark::DoNotOptimize(links);
  }
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
