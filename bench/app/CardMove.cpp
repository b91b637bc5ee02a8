// A card move as the model makes it: the write and the column renumbering off
// the GUI thread, the refresh that reloads the board, and the undo step, on a
// board of 200 tasks.
#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QTimer>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "../BenchEnvironment.h"
#include "model/AppModel.h"

namespace tarnwick {
namespace {

class TimerClock : public Clock {
 public:
  Timestamp::Date now() const override { return Timestamp::Date(std::chrono::system_clock::now()); }
  std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind, QObject* context,
                                  std::function<void()> fn) override {
    auto live = std::make_shared<bool>(true);
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(delay), context, [live, fn] {
      if (*live) fn();
    });
    struct Handle : ClockWait {
      std::shared_ptr<bool> live;
      ~Handle() override { cancel(); }
      void cancel() override { *live = false; }
    };
    auto handle = std::make_unique<Handle>();
    handle->live = live;
    return handle;
  }
};

class BenchApplication : public ApplicationState {
 public:
  bool isActive() const override { return true; }
  std::filesystem::path bundlePath() const override { return "/nonexistent/Tarnwick.app"; }
  std::filesystem::path homeDirectory() const override { return getenv("HOME"); }
  std::map<std::string, std::string> environment() const override {
    return {{"HOME", getenv("HOME")}, {"TARNWICK_SUPPORT_DIR", getenv("TARNWICK_SUPPORT_DIR")}};
  }
};

void waitFor(const QFuture<void>& future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_CardMoveWithRefresh(benchmark::State& state) {
  const std::filesystem::path root = bench::isolateEnvironment("tarnwick-bench-move");
  {
    auto database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(database);
    const Project project = writer.createProject("Bench", std::nullopt, "BE", "human").project;
    std::vector<TaskInput> batch;
    for (int i = 0; i < 200; ++i) {
      batch.emplace_back("Task " + std::to_string(i));
      if (batch.size() == 50) {
        writer.addTasks(project.id, batch, "human");
        batch.clear();
      }
    }
    const std::string moved = writer.addTasks(project.id, {TaskInput("Moved")}, "human").front().id;

    TimerClock clock;
    BenchApplication application;
    Platform platform;
    platform.clock = &clock;
    platform.application = &application;
    AppModel model(database, AppModel::defaultYou(), false, std::nullopt, platform);
    QUndoStack undo;
    model.setUndoManager(&undo);
    model.setSelectedProjectID(project.id);
    waitFor(model.refresh());

    bool forth = true;
    for (auto _ : state) {
      waitFor(model.moveTask(moved, forth ? TaskStatus::inProgress : TaskStatus::todo, 1.0));
      forth = !forth;
    }
    state.counters["undoSteps"] = undo.count();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CardMoveWithRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
