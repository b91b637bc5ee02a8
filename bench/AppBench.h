#pragma once
// What the application benchmarks share: a private, offscreen environment
// and a wait that keeps the event loop running.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickStyle>
#include <benchmark/benchmark.h>

#include "BenchEnvironment.h"
#include "loading/TaskCardVM.h"

namespace tarnwick::bench {

// A private home (see isolateEnvironment), the offscreen platform with the
// software scene graph, no D-Bus session, and the app's Controls style. Call
// before the QApplication exists; returns the folder, which the caller removes.
inline std::filesystem::path isolateAppEnvironment(const std::string& name) {
  const std::filesystem::path root = isolateEnvironment(name);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XCTestConfigurationFilePath", "bench", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  QQuickStyle::setStyle("Basic");
  return root;
}

// Names the application as the app does. Call once the QApplication exists.
inline void nameBenchApplication() {
  QCoreApplication::setOrganizationName("Tarnwick");
  QCoreApplication::setApplicationName("Tarnwick-bench");
}

// Runs the event loop until `done` holds or `limitMs` passed. Objects left
// for deletion are deleted as the application's own loop deletes them:
// outside exec() processEvents() never does, and a closed page would stay.
template <class F>
bool waitFor(F&& done, int limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// The `i`th card of the screen benchmarks' boards: an agent's task with a
// title of ordinary length.
inline TaskCardVM benchCard(int i) {
  TaskCardVM card;
  card.id = "task-" + std::to_string(i);
  card.key = "TW-" + std::to_string(i + 1);
  card.title = "Task number " + std::to_string(i) + " with a title of ordinary length";
  card.priorityLabel = "P" + std::to_string(i % 4);
  card.actor = ActorRef{"claude_code", "Claude Code", "CC", "6E52CC"};
  card.sortOrder = i;
  return card;
}

// A line of this process's /proc status in megabytes ("VmRSS:" now,
// "VmHWM:" the peak so far); 0 when absent.
inline double processMemoryMegabytes(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + field.size()) / 1024.0;
  }
  return 0;
}

// Runs the registered benchmarks (call with a Qt application in place).
inline void runBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}

// main() of the benchmarks that need Qt's event loop but no windows.
inline int runWithEventLoop(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  runBenchmarks(argc, argv);
  return 0;
}

}  // namespace tarnwick::bench
