// One refresh of the application model on the large project: from the change
// signal a write posts to the board applied (read, diff, apply), with the
// usage figures kept from the refresh before; next to it the same refresh
// when the usage has to be read again, and a model's first refresh.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSettings>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "../BigProject.h"
#include "core/Writer.h"
#include "model/AppModel.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/BoardRefresh.h"
#include "data/Enums.h"
#include "model/Navigation.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::bench;

// The machine's waits with the project's own "now", so ages and the week's
// usage look as they would on the day the data describes.
class BenchClock : public SystemClock {
 public:
  Timestamp::Date now() const override { return benchNow; }
};

struct Environment {
  std::shared_ptr<TarnwickDatabase> db;
  std::shared_ptr<Writer> writer;
  BenchClock clock;
  DesktopApplicationState application;

  Environment() {
    db = TarnwickDatabase::open(std::filesystem::path(std::getenv("TARNWICK_SUPPORT_DIR")) / "tarnwick.sqlite");
    fill(*db, true);
    writer = std::make_shared<Writer>(db);
  }

  Platform platform() {
    Platform p;
    p.clock = &clock;
    p.application = &application;
    return p;
  }
};

Environment& environment() {
  static Environment shared;
  return shared;
}

// Spins the event loop until `model` publishes a board; returns the time taken.
double waitForBoard(AppModel& model, const std::function<void()>& start) {
  QEventLoop loop;
  QObject::connect(&model, &AppModel::loadedChanged, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  QElapsedTimer timer;
  start();
  timer.start();
  loop.exec();
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void settle(AppModel& model) {
  QEventLoop loop;
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  (void)model;
}

// A card moved by a write: the timer starts when the write has committed and
// posted its change signal, and stops when the model has applied the board.
void changeSignalToBoard(benchmark::State& state, bool rereadUsage) {
  Environment& env = environment();
  AppModel model(env.db, AppModel::defaultYou(), /*liveUpdates=*/true, std::nullopt, env.platform());
  model.navigation().setSelectedProjectID(std::string("big"));
  waitForBoard(model, [&] { model.boardRefresh().refresh(); });
  int i = 0;
  for (auto _ : state) {
    TaskUpdate update;
    update.status = (i % 2 == 0) ? TaskStatus::inReview : TaskStatus::todo;
    const std::string id = taskId(1 + 10 * (i % 50));
    ++i;
    if (rereadUsage) model.boardRefresh().bumpUsageGeneration();
    const double seconds = waitForBoard(model, [&] { env.writer->updateTask(id, update, "human"); });
    state.SetIterationTime(seconds);
    settle(model);
  }
}

void BM_RefreshAfterChangeSignal(benchmark::State& state) { changeSignalToBoard(state, false); }
BENCHMARK(BM_RefreshAfterChangeSignal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_RefreshAfterChangeSignalRereadingUsage(benchmark::State& state) { changeSignalToBoard(state, true); }
BENCHMARK(BM_RefreshAfterChangeSignalRereadingUsage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_FirstRefresh(benchmark::State& state) {
  Environment& env = environment();
  for (auto _ : state) {
    AppModel model(env.db, AppModel::defaultYou(), /*liveUpdates=*/false, std::nullopt, env.platform());
    model.navigation().setSelectedProjectID(std::string("big"));
    state.SetIterationTime(waitForBoard(model, [&] { model.boardRefresh().refresh(); }));
  }
}
BENCHMARK(BM_FirstRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = bench::isolateAppEnvironment("tarnwick-model-refresh");
  QGuiApplication app(argc, argv);
  bench::nameBenchApplication();
  QSettings().setValue(QStringLiteral("showTokensOnCards"), true);
  bench::runBenchmarks(argc, argv);
  std::filesystem::remove_all(root);
  return 0;
}
