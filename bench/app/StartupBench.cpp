// Start-up to the first drawn board: open the database, build the shell and
// its windows, refresh, and wait for the first frame that shows the board
// window, on the large project (3,000 tasks). Offscreen, software rendering.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "../BigProject.h"
#include "data/TarnwickDatabase.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "model/platform/Platform.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace {

using namespace tarnwick;
using bench::waitFor;

std::filesystem::path databaseFile;

void StartToFirstDrawnBoard(benchmark::State& state) {
  DesktopApplicationState application;
  SystemClock clock;
  for (auto _ : state) {
    StartUpResult startUp;
    startUp.database = TarnwickDatabase::open(databaseFile);
    TarnwickApp::Services services;
    services.platform.clock = &clock;
    services.platform.application = &application;
    // Closing the app is not part of its start: it ends outside the timing.
    auto app = std::make_unique<TarnwickApp>(std::move(startUp), services);
    bool drawnWithBoard = false;
    if (!app->load()) {
      state.SkipWithError("the windows did not load");
      break;
    }
    QObject::connect(app->mainWindow(), &QQuickWindow::frameSwapped, [&] {
      if (app->model()->hasBoard()) drawnWithBoard = true;
    });
    if (!waitFor([&] { return drawnWithBoard; }, 30000)) {
      state.SkipWithError("no board was drawn");
      break;
    }
    state.PauseTiming();
    app->mainWindow()->hide();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(StartToFirstDrawnBoard)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = tarnwick::bench::isolateAppEnvironment("tarnwick-startup-bench");
  QApplication qapp(argc, argv);
  tarnwick::bench::nameBenchApplication();
  databaseFile = root / "support" / "tarnwick.sqlite";
  {
    auto database = TarnwickDatabase::open(databaseFile);
    tarnwick::bench::fill(*database, true);
  }
  tarnwick::bench::runBenchmarks(argc, argv);
  std::filesystem::remove_all(root);
  return 0;
}
