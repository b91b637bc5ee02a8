// A card move as the model makes it: the write and the column renumbering off
// the GUI thread, the refresh that reloads the board, and the undo step, on a
// board of 200 tasks.
#include <filesystem>
#include <memory>

#include <QCoreApplication>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "model/AppModel.h"
#include "platform/SystemClock.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {
namespace {

class BenchApplication : public ApplicationState {
 public:
  bool isActive() const override { return true; }
  std::filesystem::path bundlePath() const override { return "/nonexistent/Tarnwick.app"; }
  std::filesystem::path homeDirectory() const override { return getenv("HOME"); }
  std::map<std::string, std::string> environment() const override {
    // Both variables must be set before this is called, since a std::string cannot be built from a
    // null getenv result.
    return {{"HOME", getenv("HOME")}, {"TARNWICK_SUPPORT_DIR", getenv("TARNWICK_SUPPORT_DIR")}};
  }
};

// Processes events instead of blocking, so steps that need this thread can still run. There is no
// overall time limit: a future that never finishes keeps the loop going.
void waitFor(const QFuture<void>& future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_CardMoveWithRefresh(benchmark::State& state) {
  const std::filesystem::path root = bench::isolateEnvironment("tarnwick-bench-move");
  {
    // This block closes before the folder is removed, so the model, writer and database are
    // destroyed first.
    auto database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(database);
    const Project project = writer.createProject("Bench", std::nullopt, "BE", "human").project;
    std::vector<TaskInput> batch;
    for (int i = 0; i < 200; ++i) {
      batch.emplace_back("Task " + std::to_string(i));
      // Only full batches are written: 200 tasks make four calls and leave nothing over. A count
      // of 220 would leave the last 20 unwritten.
      if (batch.size() == 50) {
        writer.addTasks(project.id, batch, "human");
        batch.clear();
      }
    }
    const std::string moved = writer.addTasks(project.id, {TaskInput("Moved")}, "human").front().id;

    SystemClock clock;
    BenchApplication application;
    Platform platform;
    platform.clock = &clock;
    platform.application = &application;
    AppModel model(database, AppModel::defaultYou(), false, std::nullopt, platform);
    QUndoStack undo;
    model.actions().setUndoManager(&undo);
    model.navigation().setSelectedProjectID(project.id);
    // The first load finishes here, outside the timing.
    waitFor(model.boardRefresh().refresh());

    bool forth = true;
    for (auto _ : state) {
      // The target alternates so that successive moves change the lane instead of repeating the
      // last one.
      waitFor(model.actions().moveTask(moved, forth ? TaskStatus::inProgress : TaskStatus::todo, 1.0));
      forth = !forth;
    }
    state.counters["undoSteps"] = undo.count();
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CardMoveWithRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) { return tarnwick::bench::runWithEventLoop(argc, argv); }
