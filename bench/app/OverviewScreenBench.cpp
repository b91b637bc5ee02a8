// Turning an all-time overview snapshot of 1,001 days into what the screen
// reads, and filling the burn-up's two lines and the tokens chart's two bar
// sets from it, as a new snapshot does on screen.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QBarSet>
#include <QLineSeries>
#include <QVariantMap>

#include "core/overview/UtcDays.h"
#include "model/bridge/OverviewMap.h"
#include "shell/OverviewSeries.h"

namespace tarnwick {
namespace {

OverviewData::Snapshot allTime() {
  OverviewData::Snapshot snapshot;
  // The result of date() is dereferenced unchecked, so the literal has to stay a parsable
  // timestamp.
  const auto start = UtcDays::dayOf(*Timestamp::date("2024-04-26T00:00:00.000Z"));
  for (int i = 0; i < 1001; ++i) {
    const std::string day = UtcDays::text(start + std::chrono::days(i));
    // The product is taken first and the integer division truncates: i = 3 gives 9 / 2 = 4 beside
    // 3, and the last day, i = 1000, gives 1500 beside 1000.
    snapshot.burnUp.push_back({day, 3 * i / 2, i});
    // The first token figure climbs from 40,000 to 137,000, while the second runs from 1,000 to
    // 1,507 and starts again every 40 days.
    snapshot.tokensPerDay.push_back({day, 40'000 + 97 * i, 1'000 + 13 * (i % 40), 1.25});
  }
  for (int i = 0; i < 10; ++i) {
    snapshot.expensive.push_back({"t" + std::to_string(i), std::to_string(i + 1), "A task", 90'000 - i, 1.5, 100});
  }
  snapshot.cycle = {{"< 1h", 10, true}, {"1–4h", 40, true}, {"4h–1d", 90, true}, {"1–3d", 200, false},
                    {"> 3d", 160, false}};
  // The shares are written out by hand and have to agree with the counts: 800 of 1,000 is 0.8.
  snapshot.whoClosed = {{"claude_code", 800, 0.8}, {"human", 200, 0.2}};
  return snapshot;
}

void BM_ConvertAndFillAllTime(benchmark::State& state) {
  const OverviewData::Snapshot snapshot = allTime();
  // The series and bar sets are made once, outside the loop, so from the second iteration on each
  // fill meets objects that already hold a snapshot's figures.
  QLineSeries created;
  QLineSeries completed;
  QBarSet onTask(QStringLiteral("On a task"));
  QBarSet unattributed(QStringLiteral("Unattributed"));
  for (auto _ : state) {
    const OverviewFiguresValue figures = OverviewMap::from(snapshot, {"TW", nullptr});
    OverviewSeries::fill(created, figures.burnUp.created);
    OverviewSeries::fill(completed, figures.burnUp.completed);
    OverviewSeries::fill(onTask, figures.tokens.onTask);
    OverviewSeries::fill(unattributed, figures.tokens.unattributed);
    benchmark::DoNotOptimize(created.count() + unattributed.count());
  }
}
BENCHMARK(BM_ConvertAndFillAllTime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first; no
  // display is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
