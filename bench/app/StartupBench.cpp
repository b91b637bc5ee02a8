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

#include "../BenchEnvironment.h"
#include "../BigProject.h"
#include "data/TarnwickDatabase.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace {

using namespace tarnwick;

// Runs the event loop until `done` holds or `limitMs` passed.
template <class F>
bool waitFor(F&& done, int limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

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
  const std::filesystem::path root = tarnwick::bench::isolateEnvironment("tarnwick-startup-bench");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XCTestConfigurationFilePath", "bench", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  QQuickStyle::setStyle("Basic");
  QApplication qapp(argc, argv);
  QCoreApplication::setOrganizationName("Tarnwick");
  QCoreApplication::setApplicationName("Tarnwick-bench");
  databaseFile = root / "support" / "tarnwick.sqlite";
  {
    auto database = TarnwickDatabase::open(databaseFile);
    tarnwick::bench::fill(*database, true);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  return 0;
}
