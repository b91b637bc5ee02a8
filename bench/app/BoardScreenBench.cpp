// The board screen's two costs: applying a refreshed 1,000-card board in which
// one card changed lanes to the four lane models, and a drop from the board's
// call through the Writer and the refresh to the repainted window.
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include "../BenchEnvironment.h"
#include "model/AppModel.h"
#include "model/bridge/BoardRows.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace tarnwick {
namespace {

constexpr int kCards = 1000;

// The board's three open lanes share the cards; with `moved` the first card
// sits in the next lane.
std::vector<std::vector<KeyedRow>> laneRows(bool moved) {
  std::vector<std::vector<KeyedRow>> lanes(4);
  for (int i = 0; i < kCards; ++i) {
    TaskCardVM card;
    card.id = "task-" + std::to_string(i);
    card.key = "TW-" + std::to_string(i + 1);
    card.title = "Task number " + std::to_string(i) + " with a title of ordinary length";
    card.priorityLabel = "P" + std::to_string(i % 4);
    card.actor = ActorRef{"claude_code", "Claude Code", "CC", "6E52CC"};
    card.sortOrder = i;
    const size_t lane = static_cast<size_t>(i % 3) + (moved && i == 0 ? 1 : 0);
    lanes[lane].push_back(BoardRows::cardRow(card, 0));
  }
  return lanes;
}

void BM_ApplyRefreshedBoardToLanes(benchmark::State& state) {
  std::vector<std::unique_ptr<KeyedListModel>> lanes;
  for (int i = 0; i < 4; ++i) lanes.push_back(std::make_unique<KeyedListModel>(BoardRows::cardRoles()));
  const std::vector<std::vector<KeyedRow>> boards[] = {laneRows(false), laneRows(true)};
  for (size_t i = 0; i < 4; ++i) lanes[i]->apply(boards[0][i]);
  int turn = 1;
  for (auto _ : state) {
    for (size_t i = 0; i < 4; ++i) lanes[i]->apply(boards[turn][i]);
    turn ^= 1;
  }
}
BENCHMARK(BM_ApplyRefreshedBoardToLanes)->Unit(benchmark::kMicrosecond);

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
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

const char* kBoard = R"(
import Tarnwick
import QtQuick
BoardColumns {
    width: 1400
    height: 900
    onMoveRequested: (id, status, sortOrder) => model.moveCard(id, status, sortOrder)
})";

// A drop onto the top of the Todo lane and back to In progress, each through
// the board's call, the Writer, the refresh and one drawn frame.
void BM_DropToRepaintedWindow(benchmark::State& state) {
  const std::filesystem::path root = bench::isolateEnvironment("tarnwick-bench-board");
  {
    auto database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(database);
    const Project project = writer.createProject("Bench", std::nullopt, "BE", "human").project;
    std::vector<TaskInput> batch;
    for (int i = 0; i < kCards; ++i) {
      batch.emplace_back("Task " + std::to_string(i));
      if (batch.size() == 100) {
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
    model.setSelectedProjectID(project.id);
    waitFor(model.refresh());

    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1400, 900);
    window.show();
    QQmlComponent component(&engine);
    component.setData(kBoard, QUrl(QStringLiteral("qrc:/bench/Board.qml")));
    std::unique_ptr<QQuickItem> board(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(&model)}})));
    if (!board) {
      state.SkipWithError(component.errorString().toStdString().c_str());
      return;
    }
    board->setParentItem(window.contentItem());
    benchmark::DoNotOptimize(window.grabWindow().constBits());

    bool toTodo = true;
    for (auto _ : state) {
      QMetaObject::invokeMethod(board.get(), "moveRequested", Q_ARG(QString, QString::fromStdString(moved)),
                                Q_ARG(QString, toTodo ? QStringLiteral("todo") : QStringLiteral("in_progress")),
                                Q_ARG(double, toTodo ? 0.0 : 1.0));
      const TaskStatus want = toTodo ? TaskStatus::todo : TaskStatus::inProgress;
      while (model.currentStatus(moved) != want) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      benchmark::DoNotOptimize(window.grabWindow().constBits());
      toTodo = !toTodo;
    }
    state.counters["cards"] = kCards + 1;
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_DropToRepaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
