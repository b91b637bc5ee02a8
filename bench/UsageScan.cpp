// Importing a heavy user's transcript folder: the first full import, a rescan
// with nothing changed, parsing alone, and plain reading of the same bytes (the
// floor, what `cat` costs).
//
// The corpus (about 200 files, 500 MB, a few of 50 MB) is written by
// bench/gen_transcripts.py with a fixed seed into <build>/usage-corpus on first
// use; TARNWICK_USAGE_CORPUS points at another one.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/usage/UsageScanner.h"
#include "data/Identifiers.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/Timestamp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tarnwick;

fs::path corpusDirectory() {
  if (const char* given = std::getenv("TARNWICK_USAGE_CORPUS"); given && *given) return given;
  return fs::path(TARNWICK_BIN_DIR).parent_path() / "usage-corpus";
}

void generateCorpus(const fs::path& out) {
  std::string script = (fs::path(TARNWICK_SOURCE_DIR) / "bench" / "gen_transcripts.py").string();
  std::string target = out.string();
  std::vector<char*> argv = {const_cast<char*>("python3"), script.data(), target.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start python3");
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("corpus generation failed");
}

// CPU time of every thread of the process so far (parsers, writer and
// checkpointer together), in milliseconds: on one core it is the wall time a
// quiet machine would show.
double processCpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of the calling thread so far, in milliseconds: scan() writes on
// the thread that calls it, the one every other thread waits for.
double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The corpus, a database seeded with its projects and tasks, and a scanner.
struct Fixture {
  fs::path corpus = corpusDirectory();
  fs::path root = corpus / "projects";
  fs::path databaseDir;
  std::shared_ptr<TarnwickDatabase> database;
  std::unique_ptr<UsageScanner> scanner;
  int64_t totalBytes = 0;

  Fixture() {
    if (!fs::exists(corpus / "manifest.json")) generateCorpus(corpus);
    for (const auto& file : UsageScanner::transcriptFiles(root)) {
      totalBytes += static_cast<int64_t>(fs::file_size(file));
    }

    char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    databaseDir = pattern;
    database = TarnwickDatabase::open(databaseDir / "tarnwick.sqlite");

    std::ifstream in(corpus / "manifest.json");
    auto manifest = nlohmann::json::parse(in);
    database->write([&](SQLite::Database& db) {
      for (const auto& entry : manifest["projects"]) {
        Project project;
        project.id = Identifiers::make();
        project.name = entry["repo"].get<std::string>();
        project.keyPrefix = entry["prefix"].get<std::string>();
        project.repoPath = entry["repo"].get<std::string>();
        project.createdAt = project.updatedAt = Timestamp::now();
        project.createdBy = project.updatedBy = "human";
        project.insert(db);
        for (int64_t number = 1; number <= entry["tasks"].get<int64_t>(); ++number) {
          Task task;
          task.id = Identifiers::make();
          task.projectId = project.id;
          task.number = number;
          task.title = "Task";
          task.createdAt = task.updatedAt = Timestamp::now();
          task.createdBy = task.updatedBy = "human";
          task.insert(db);
        }
      }
    });
    scanner = std::make_unique<UsageScanner>(
        UsageScanner{database, TranscriptParser{{"mcp__tarnwick__", "mcp__tarnwick-dev__"}, "claude_code", 1800}});
  }

  ~Fixture() {
    scanner.reset();
    database.reset();
    std::error_code ignored;
    fs::remove_all(databaseDir, ignored);
  }

  void forgetEverything() {
    database->write([](SQLite::Database& db) {
      db.exec("DELETE FROM token_usage");
      db.exec("DELETE FROM usage_scan_state");
    });
  }
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_FirstImport(benchmark::State& state) {
  auto& f = fixture();
  UsageScanner::ScanResult result;
  double cpu = 0;
  double writerCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.forgetEverything();
    double before = processCpuMilliseconds();
    double writerBefore = threadCpuMilliseconds();
    state.ResumeTiming();
    result = f.scanner->scan(f.root);
    state.PauseTiming();
    cpu += processCpuMilliseconds() - before;
    writerCpu += threadCpuMilliseconds() - writerBefore;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(f.totalBytes * state.iterations());
  state.counters["process_cpu_ms"] = cpu / static_cast<double>(state.iterations());
  state.counters["writer_cpu_ms"] = writerCpu / static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(result.filesScanned);
  state.counters["rows"] = static_cast<double>(result.rowsInserted);
  state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_FirstImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_RescanUnchanged(benchmark::State& state) {
  auto& f = fixture();
  f.scanner->scan(f.root);
  UsageScanner::ScanResult result;
  for (auto _ : state) result = f.scanner->scan(f.root);
  state.counters["skipped"] = static_cast<double>(result.filesSkipped);
  state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_RescanUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// Re-importing the largest (50 MB) session, as the five-minute loop does
// while it grows: parse, then refresh the phase of every stored row.
void BM_ReimportLargestFile(benchmark::State& state) {
  auto& f = fixture();
  f.scanner->scan(f.root);
  fs::path largest;
  for (const auto& file : UsageScanner::transcriptFiles(f.root)) {
    if (largest.empty() || fs::file_size(file) > fs::file_size(largest)) largest = file;
  }
  for (auto _ : state) {
    state.PauseTiming();
    f.database->write([&](SQLite::Database& db) {
      SQLite::Statement forget(db, "DELETE FROM usage_scan_state WHERE file = ?");
      forget.bind(1, largest.string());
      forget.exec();
    });
    state.ResumeTiming();
    f.scanner->scan(f.root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(largest)) * state.iterations());
}
BENCHMARK(BM_ReimportLargestFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseOnly(benchmark::State& state) {
  auto& f = fixture();
  std::vector<std::string> contents;
  for (const auto& file : UsageScanner::transcriptFiles(f.root)) {
    std::ifstream in(file, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t usages = 0;
  for (auto _ : state) {
    usages = 0;
    for (const auto& content : contents) usages += f.scanner->parser.parse(content).usages.size();
  }
  state.SetBytesProcessed(f.totalBytes * state.iterations());
  state.counters["usages"] = static_cast<double>(usages);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: read every byte once, as `cat` would.
void BM_ReadOnly(benchmark::State& state) {
  auto& f = fixture();
  auto files = UsageScanner::transcriptFiles(f.root);
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    for (const auto& file : files) {
      int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    }
  }
  state.SetBytesProcessed(f.totalBytes * state.iterations());
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
