// Costs of the database handle's basic moves on a real file: one read
// transaction, one write transaction, the check for a replaced file that each
// write starts with, the poll counter, and a change-signal
// post with observers listening.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"
#include "data/TarnwickDatabase.h"

namespace fs = std::filesystem;
using tarnwick::TarnwickDatabase;

namespace {

// A temp folder for the run, also used as the runtime folder so the signal's
// sockets stay out of the real one.
const fs::path& scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
    return fs::path(pattern);
  }();
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup;
  return folder;
}

std::shared_ptr<TarnwickDatabase> database() {
  static auto handle = TarnwickDatabase::open(scratch() / "bench.sqlite");
  return handle;
}

void BM_Open(benchmark::State& state) {
  database();
  for (auto _ : state) benchmark::DoNotOptimize(TarnwickDatabase::open(scratch() / "bench.sqlite"));
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

void BM_OpenFresh(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TarnwickDatabase::open(scratch() / ("fresh" + std::to_string(n++)) / "t.sqlite"));
  }
}
BENCHMARK(BM_OpenFresh)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReadTransaction(benchmark::State& state) {
  auto db = database();
  for (auto _ : state) {
    benchmark::DoNotOptimize(db->read([](SQLite::Database& c) {
      return c.execAndGet("SELECT value FROM settings WHERE key = 'schema_version'").getString();
    }));
  }
}
BENCHMARK(BM_ReadTransaction)->Unit(benchmark::kMicrosecond)->ThreadRange(1, 4);

void BM_WriteTransaction(benchmark::State& state) {
  auto db = database();
  int n = 0;
  for (auto _ : state) {
    db->write([&](SQLite::Database& c) {
      SQLite::Statement s(c, "INSERT OR REPLACE INTO settings (key, value) VALUES ('bench', ?)");
      s.bind(1, n++);
      s.exec();
    });
  }
}
BENCHMARK(BM_WriteTransaction)->Unit(benchmark::kMicrosecond);

// The check every write transaction starts with: is the file at the path
// still the one open (one stat)?
void BM_FileReplacedCheck(benchmark::State& state) {
  auto db = database();
  for (auto _ : state) benchmark::DoNotOptimize(db->fileReplaced());
}
BENCHMARK(BM_FileReplacedCheck)->Unit(benchmark::kMicrosecond);

void BM_DataVersion(benchmark::State& state) {
  auto db = database();
  for (auto _ : state) benchmark::DoNotOptimize(db->dataVersion());
}
BENCHMARK(BM_DataVersion)->Unit(benchmark::kMicrosecond);

void BM_PostChange(benchmark::State& state) {
  scratch();
  tarnwick::RunLoop loop;
  std::vector<std::unique_ptr<tarnwick::DatabaseChangeObserver>> observers;
  for (int i = 0; i < state.range(0); ++i) {
    observers.push_back(std::make_unique<tarnwick::DatabaseChangeObserver>([] {}, loop.dispatcher()));
  }
  for (auto _ : state) tarnwick::DatabaseChangeNotifier::postChange();
}
BENCHMARK(BM_PostChange)->Arg(0)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
