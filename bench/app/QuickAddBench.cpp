// The quick-add panel from showQuickAdd to its first drawn frame, over the
// large project's database: the first panel of a process (its QML engine and
// the view compiled then) and every later one. Offscreen, software rendering.
#include <filesystem>

#include <QApplication>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "../BigProject.h"
#include "data/TarnwickDatabase.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "shell/CaptureController.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "model/platform/Platform.h"
#include "model/BoardRefresh.h"

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and its
// QML module is not found at run time.
Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace {

using namespace tarnwick;
using bench::waitFor;

// Set by main before the benchmarks run; the benchmark function reads it from here to open the
// filled database.
std::filesystem::path databaseFile;

// Shows a panel on `capture` and waits for its first frame.
bool showAndDraw(CaptureController& capture) {
  bool drawn = false;
  capture.showQuickAdd(AppModel::CreateKind::task);
  QObject::connect(capture.panel(), &QQuickWindow::frameSwapped, [&] { drawn = true; });
  // False when no frame came within ten seconds, which the caller reports as an error.
  return waitFor([&] { return drawn; }, 10000);
}

void QuickAddToFirstFrame(benchmark::State& state, bool firstOfProcess) {
  // The services keep the addresses of `application` and `clock`, so both are declared before
  // `app` and destroyed after it.
  DesktopApplicationState application;
  SystemClock clock;
  StartUpResult startUp;
  startUp.database = TarnwickDatabase::open(databaseFile);
  TarnwickApp::Services services;
  services.platform.clock = &clock;
  services.platform.application = &application;
  TarnwickApp app(std::move(startUp), services);
  // The board is read before the loop starts, so that this first refresh does not fall into a
  // panel's time.
  QFuture<void> refreshed = app.model()->boardRefresh().refresh();
  waitFor([&] { return refreshed.isFinished(); }, 30000);
  for (auto _ : state) {
    std::unique_ptr<CaptureController> fresh;
    if (firstOfProcess) {
      state.PauseTiming();
      // Each iteration gets a controller that has not shown a panel yet; building it is kept out
      // of the time, showing its first panel is not.
      fresh = std::make_unique<CaptureController>(app.model(), nullptr, nullptr);
      state.ResumeTiming();
    }
    // `fresh` stays null for the later panels, which all go through the app's own controller.
    if (!showAndDraw(fresh ? *fresh : *app.capture())) {
      state.SkipWithError("the panel was not drawn");
      // SkipWithError does not leave a range-based loop by itself.
      break;
    }
    state.PauseTiming();
    // The controller is destroyed and pending events are run while the clock is stopped, so this
    // panel's leftovers do not count towards the next one.
    fresh.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
// Wall time is reported because waiting for a frame may use little CPU time.
BENCHMARK_CAPTURE(QuickAddToFirstFrame, first_of_process, true)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(QuickAddToFirstFrame, later, false)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = tarnwick::bench::isolateAppEnvironment("tarnwick-quickadd-bench");
  QApplication qapp(argc, argv);
  tarnwick::bench::nameBenchApplication();
  databaseFile = root / "support" / "tarnwick.sqlite";
  {
    // The block releases this handle before the benchmarks open the same file.
    auto database = TarnwickDatabase::open(databaseFile);
    tarnwick::bench::fill(*database, false);
  }
  tarnwick::bench::runBenchmarks(argc, argv);
  std::filesystem::remove_all(root);
  return 0;
}
