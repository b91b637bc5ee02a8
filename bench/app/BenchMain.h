#pragma once
// The main() of the application benchmarks that need Qt's event loop but no
// windows.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace tarnwick::bench {

// Runs the registered benchmarks inside a QCoreApplication; returns main()'s
// exit code.
inline int runWithEventLoop(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarnwick::bench
