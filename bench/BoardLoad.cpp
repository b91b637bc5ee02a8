// The board load is the app's hot path: it runs on every change signal and
// every poll that sees a change. This measures it on a large project (3,000
// tasks, 50,000 activity rows, 5,000 sessions, 300,000 usage rows), with and
// without tokens on cards, next to a plan detail and a task detail.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "core/usage/Pricing.h"
#include "core/usage/UsageQueries.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "loading/DetailLoader.h"
#include "loading/LiveBoardLoader.h"
#include "loading/PlanDetailLoader.h"
#include "BigProject.h"

namespace {

using namespace tarnwick;

using namespace tarnwick::bench;

struct Fixture {
  std::filesystem::path folder;
  std::shared_ptr<TarnwickDatabase> db;

  explicit Fixture(bool withUsage, UsageLayout layout = UsageLayout::scattered) {
    char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
    folder = mkdtemp(pattern);
    setenv("TARNWICK_SUPPORT_DIR", folder.c_str(), 1);
    db = TarnwickDatabase::open(folder / "tarnwick.sqlite");
    fill(*db, withUsage, layout);
  }
  ~Fixture() {
    db.reset();
    std::filesystem::remove_all(folder);
  }
};

Fixture& fixture() {
  static Fixture shared(true);
  return shared;
}

// The same project without a single usage row: what the load costs apart
// from its usage reads.
Fixture& fixtureWithoutUsage() {
  static Fixture shared(false);
  return shared;
}

// The same rows with each task's usage written together.
Fixture& fixtureWithClusteredUsage() {
  static Fixture shared(true, UsageLayout::clustered);
  return shared;
}

const ActorRef you{"human", "You", "S", "4A505C"};

void BM_BoardLoad(benchmark::State& state) {
  auto& f = fixture();
  const bool tokens = state.range(0) != 0;
  const UserCalendar calendar = UserCalendar::current();
  for (auto _ : state) {
    auto board = LiveBoardLoader::load(*f.db, std::string("big"), you, benchNow, calendar, tokens);
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_BoardLoad)->Arg(1)->Arg(0)->ArgName("tokensOnCards")->Unit(benchmark::kMillisecond);

void BM_BoardLoadWithoutUsageRows(benchmark::State& state) {
  auto& f = fixtureWithoutUsage();
  const UserCalendar calendar = UserCalendar::current();
  for (auto _ : state) {
    auto board = LiveBoardLoader::load(*f.db, std::string("big"), you, benchNow, calendar, true);
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_BoardLoadWithoutUsageRows)->Unit(benchmark::kMillisecond);

void BM_BoardLoadClusteredUsage(benchmark::State& state) {
  auto& f = fixtureWithClusteredUsage();
  const bool tokens = state.range(0) != 0;
  const UserCalendar calendar = UserCalendar::current();
  for (auto _ : state) {
    auto board = LiveBoardLoader::load(*f.db, std::string("big"), you, benchNow, calendar, tokens);
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_BoardLoadClusteredUsage)->Arg(1)->Arg(0)->ArgName("tokensOnCards")->Unit(benchmark::kMillisecond);

void BM_PlanDetail(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto detail = PlanDetailLoader::loadPlan(*f.db, "plan-3", you, benchNow);
    benchmark::DoNotOptimize(detail);
  }
}
BENCHMARK(BM_PlanDetail)->Unit(benchmark::kMillisecond);

void BM_MilestoneDetail(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto detail = PlanDetailLoader::loadMilestone(*f.db, "ms-3", you, benchNow);
    benchmark::DoNotOptimize(detail);
  }
}
BENCHMARK(BM_MilestoneDetail)->Unit(benchmark::kMillisecond);

void BM_TaskDetail(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    auto detail = DetailLoader::load(*f.db, "task-3", you, benchNow);
    benchmark::DoNotOptimize(detail);
  }
}
BENCHMARK(BM_TaskDetail)->Unit(benchmark::kMillisecond);

// The usage reads the board load makes, one by one, to show where its time goes.
void BM_UsageRead(benchmark::State& state) {
  auto& f = fixture();
  const PricingTable& prices = Pricing::shared();
  const std::string since = Timestamp::string(LiveBoardLoader::weekStart(benchNow, UserCalendar::current()));
  for (auto _ : state) {
    f.db->read([&](SQLite::Database& db) {
      switch (state.range(0)) {
        case 0: benchmark::DoNotOptimize(UsageQueries::totalsByTask(db, "big", prices)); break;
        case 1: benchmark::DoNotOptimize(UsageQueries::projectSince(db, "big", since, prices)); break;
        case 2:
          for (int i = 0; i < planCount; ++i) {
            benchmark::DoNotOptimize(UsageQueries::planTotals(db, "plan-" + std::to_string(i), prices));
          }
          break;
        default:
          for (int i = 0; i < milestoneCount; ++i) {
            benchmark::DoNotOptimize(UsageQueries::milestoneTotals(db, "ms-" + std::to_string(i), prices));
          }
      }
    });
  }
}
// 0: totals by task, 1: the week's usage, 2: every plan's totals, 3: every milestone's.
BENCHMARK(BM_UsageRead)->DenseRange(0, 3)->ArgName("read")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
