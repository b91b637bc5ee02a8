// One keystroke in the search palette: the model's search for "12" on a
// project of 3,000 tasks, each with a note, from the call to the stored
// results. The text names task 12 (the number lookup) and, as a prefix, the
// words 12, 120-129 and 1200-1299 of many titles and notes (20 full-text hits).
#include <cstdlib>
#include <filesystem>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "core/Writer.h"
#include "model/AppModel.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/PaletteSearch.h"
#include "model/NewProjectOutcome.h"
#include "model/Navigation.h"

namespace {

using namespace tarnwick;

constexpr int taskCount = 3000;
// Has to divide taskCount, because the inner loop below does not check the total: 50 gives 60 full
// batches, while 70 would give 43 batches and 3,010 tasks.
constexpr int batch = 50;

struct Environment {
  std::shared_ptr<TarnwickDatabase> db;
  std::shared_ptr<Writer> writer;
  std::string projectId;
  SystemClock clock;
  DesktopApplicationState application;

  Environment() {
    // TARNWICK_SUPPORT_DIR must be set by now, since a path cannot be made from a null pointer.
    db = TarnwickDatabase::open(std::filesystem::path(std::getenv("TARNWICK_SUPPORT_DIR")) / "tarnwick.sqlite");
    writer = std::make_shared<Writer>(db);
    projectId = writer->createProject("Norvel", std::nullopt, "NRV", "human").project.id;
    for (int first = 1; first <= taskCount; first += batch) {
      std::vector<TaskInput> inputs;
      for (int n = first; n < first + batch; ++n) {
        TaskInput input("Worker " + std::to_string(n) + " retries the upload queue");
        input.description = "Step " + std::to_string(n) + " of the sync rewrite: back off, then retry.";
        inputs.push_back(std::move(input));
      }
      // Notes follow their batch because they need the id and number of the tasks addTasks
      // returns.
      for (const Task& task : writer->addTasks(projectId, inputs, "human")) {
        writer->addNote(projectId, task.id,
                        "Checked worker " + std::to_string(task.number) + " logs after the deploy; no drops.", "human");
      }
    }
  }

  // Hands out the addresses of this object's own members, so the Environment has to outlive every
  // model built on it.
  Platform platform() {
    Platform p;
    p.clock = &clock;
    p.application = &application;
    return p;
  }
};

void BM_PaletteKeystroke(benchmark::State& state) {
  // Built on the first call, after main has set up the environment and the application, and kept
  // until exit. A namespace-scope object would be built before main ran. Filling 3,000 tasks stays
  // outside the measured time.
  static Environment env;
  AppModel model(env.db, AppModel::defaultYou(), /*liveUpdates=*/false, std::nullopt, env.platform());
  model.navigation().setSelectedProjectID(env.projectId);
  model.setPaletteOpen(true);
  model.setPaletteQuery(QStringLiteral("12"));
  size_t rows = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    QFuture<void> search = model.palette().run();
    QEventLoop loop;
    // With the loop as its context, the continuation runs in this thread and ends the wait below.
    search.then(&loop, [&loop] { loop.quit(); });
    // A quit() that comes before exec() has no effect, and the loop would then wait for one that
    // never comes. So exec() is entered only while the search is still unfinished.
    if (!search.isFinished()) loop.exec();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    // Read after the iteration time is set, so it costs the measurement nothing; the counter
    // reports the last search's rows.
    rows = model.palette().results().size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
// With manual time, only what SetIterationTime receives is reported, here for exactly 200
// searches.
BENCHMARK(BM_PaletteKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = bench::isolateAppEnvironment("tarnwick-palette-search");
  QGuiApplication app(argc, argv);
  bench::nameBenchApplication();
  bench::runBenchmarks(argc, argv);
  std::filesystem::remove_all(root);
  return 0;
}
