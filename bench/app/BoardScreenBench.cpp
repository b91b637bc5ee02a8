// The board screen's costs: applying a refreshed 1,000-card board in which
// one card changed lanes to the four lane models; and, in the whole shell
// showing a 1,000-card board offscreen, a card dropped onto another lane's
// first card until the window has drawn it there (the drop's write, the
// refresh, the lanes' apply and the frame); and an agent's write from another
// thread (the helper's Writer call and its change signal) until the window
// has drawn the new title: write to pixel, with its median and 99th
// percentile as counters.
#include <algorithm>
#include <functional>
#include <thread>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "../StoredBoard.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "model/bridge/BoardRows.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "model/platform/Platform.h"
#include "model/bridge/KeyedListModel.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace tarnwick {
namespace {

constexpr int kCards = 1000;

// The board's three open lanes share the cards; with `moved` the first card
// sits in the next lane.
std::vector<std::vector<KeyedRow>> laneRows(bool moved) {
  std::vector<std::vector<KeyedRow>> lanes(4);
  for (int i = 0; i < kCards; ++i) {
    TaskCardVM card = bench::benchCard(i);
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

// ---- A drop in the whole shell ----------------------------------------------

constexpr int kTodo = bench::StoredBoard::todo, kInProgress = bench::StoredBoard::inProgress;
static_assert(bench::StoredBoard::cards == kCards);

QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name && child->isVisible()) return child;
    if (QQuickItem* found = itemNamed(child, name)) return found;
  }
  return nullptr;
}

// The cards a lane has made (those in view), top to bottom, a card on its way
// out left.
std::vector<QQuickItem*> cardsOf(QQuickItem* lane) {
  std::vector<QQuickItem*> cards;
  QQuickItem* list = itemNamed(lane, QStringLiteral("laneCards"));
  auto* view = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
  if (!view) return cards;
  for (QQuickItem* child : view->childItems()) {
    if (child->objectName() == QLatin1String("laneCard") && child->isVisible() &&
        !child->property("travelledAway").toBool())
      cards.push_back(child);
  }
  std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
  return cards;
}

// The number of cards in a lane's model (the lane makes only those in view).
int laneCount(QQuickItem* lane) {
  QQuickItem* list = itemNamed(lane, QStringLiteral("laneCards"));
  return list ? list->property("count").toInt() : -1;
}

bool laneShows(QQuickItem* lane, const QString& id) {
  for (QQuickItem* card : cardsOf(lane)) {
    if (card->property("taskId").toString() == id) return true;
  }
  return false;
}

QPointF centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

// The mouse as the window system hands it to the window.
class Mouse {
 public:
  explicit Mouse(QQuickWindow* window) : window_(window) {}
  void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
  void move(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
  void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

 private:
  void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, at, window_->mapToGlobal(at), button, buttons, Qt::NoModifier);
    event.setTimestamp(stamp_ += 16);
    QCoreApplication::sendEvent(window_, &event);
  }
  QQuickWindow* window_;
  quint64 stamp_ = 1;
};

// The shell on `startUp`'s board once its window has drawn; on a window that
// never loads or draws, the benchmark ends with the reason and `window` is null.
struct ShownShell {
  std::unique_ptr<TarnwickApp> app;
  QQuickWindow* window = nullptr;
};

ShownShell showShell(benchmark::State& state, StartUpResult startUp, SystemClock& clock,
                     DesktopApplicationState& application) {
  TarnwickApp::Services services;
  services.platform.clock = &clock;
  services.platform.application = &application;
  ShownShell shown;
  shown.app = std::make_unique<TarnwickApp>(std::move(startUp), services);
  if (!shown.app->load()) {
    state.SkipWithError("the windows did not load");
    return shown;
  }
  QQuickWindow* window = shown.app->mainWindow();
  int frames = 0;
  const QMetaObject::Connection counted =
      QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
  const bool drew = bench::waitFor([&] { return window->isExposed() && frames > 0; }, 20000);
  QObject::disconnect(counted);
  if (!drew) {
    state.SkipWithError("the window never drew");
    return shown;
  }
  shown.window = window;
  return shown;
}

// The shell on the stored board, every wait bounded: a window that never
// draws, a board that never loads or lanes that never fill end the benchmark
// with an error instead of hanging it.
void BM_DropThroughTheWriterToTheRepaintedWindow(benchmark::State& state) {
  DesktopApplicationState application;
  SystemClock clock;
  StartUpResult startUp;
  startUp.database = TarnwickDatabase::open(std::filesystem::path(getenv("TARNWICK_SUPPORT_DIR")) / "tarnwick.sqlite");
  {
    Writer writer(startUp.database);
    bench::fillStoredBoard(writer);
  }
  const ShownShell shown = showShell(state, std::move(startUp), clock, application);
  QQuickWindow* window = shown.window;
  if (!window) return;

  QQuickItem* todo = nullptr;
  QQuickItem* working = nullptr;
  const bool filled = bench::waitFor(
      [&] {
        todo = itemNamed(window->contentItem(), QStringLiteral("lane_todo"));
        working = itemNamed(window->contentItem(), QStringLiteral("lane_in_progress"));
        return todo && working && laneCount(todo) == kTodo && laneCount(working) == kInProgress &&
               !cardsOf(todo).empty() && !cardsOf(working).empty();
      },
      60000);
  if (!filled) return state.SkipWithError("the lanes never showed the board's cards");
  // The lanes' first layout and the board's entrance settle.
  bench::waitFor([] { return false; }, 1000);

  Mouse mouse(window);
  std::vector<double> times;
  bool forth = true;
  for (auto _ : state) {
    QQuickItem* from = forth ? todo : working;
    QQuickItem* to = forth ? working : todo;
    const std::vector<QQuickItem*> source = cardsOf(from);
    const std::vector<QQuickItem*> target = cardsOf(to);
    if (source.empty() || target.empty()) return state.SkipWithError("a lane is empty");
    const QString id = source.front()->property("taskId").toString();
    const QPointF start = centreOf(source.front());
    const QPointF end = centreOf(target.front());

    // Picked up and carried over the other lane's first card: not timed.
    // The moves come a frame apart, with the event loop running between
    // them, as the window system hands them over: the drag reaches the drop
    // targets it passes through posted events, and moves sent in one burst
    // left the drag on the dragged card's own target from the third drop on,
    // a drop onto itself that moves nothing.
    mouse.press(start);
    for (int i = 1; i <= 12; ++i) {
      mouse.move(start + (end - start) * i / 12.0);
      bench::waitFor([] { return false; }, 16);
    }

    // Let go: timed until a frame has been drawn with the card in its new lane.
    bool arrived = false;
    QElapsedTimer timer;
    const QMetaObject::Connection drawn = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
      if (!arrived && laneShows(to, id)) {
        arrived = true;
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
      }
    });
    timer.start();
    mouse.release(end);
    const bool ok = bench::waitFor([&] { return arrived; }, 10000);
    QObject::disconnect(drawn);
    if (!ok) return state.SkipWithError("the dropped card was never drawn in its new lane");

    // The card's travel, the displaced cards and the change signal's refresh
    // settle before the next drop.
    bench::waitFor([] { return false; }, 600);
    forth = !forth;
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1000;
    state.counters["max_ms"] = times.back() * 1000;
  }
  window->hide();
}
BENCHMARK(BM_DropThroughTheWriterToTheRepaintedWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// The title text drawn by the first card of `lane`, and that card's task id.
std::pair<QString, QString> firstCardTitle(QQuickItem* lane) {
  const std::vector<QQuickItem*> cards = cardsOf(lane);
  if (cards.empty()) return {};
  QQuickItem* title = itemNamed(cards.front(), QStringLiteral("cardTitle"));
  return {cards.front()->property("taskId").toString(), title ? title->property("text").toString() : QString()};
}

void BM_AgentWriteToPixel(benchmark::State& state) {
  DesktopApplicationState application;
  SystemClock clock;
  StartUpResult startUp;
  // A file of its own: the drop benchmark may have filled the default one.
  startUp.database =
      TarnwickDatabase::open(std::filesystem::path(getenv("TARNWICK_SUPPORT_DIR")) / "agent-write.sqlite");
  auto agentWriter = std::make_shared<Writer>(startUp.database);
  const bench::StoredBoard board = bench::fillStoredBoard(*agentWriter);
  bench::fillDoneHistory(*startUp.database, board, static_cast<int>(state.range(0)));
  const ShownShell shown = showShell(state, std::move(startUp), clock, application);
  QQuickWindow* window = shown.window;
  if (!window) return;
  QQuickItem* todo = nullptr;
  const bool filled = bench::waitFor(
      [&] {
        todo = itemNamed(window->contentItem(), QStringLiteral("lane_todo"));
        return todo && laneCount(todo) == kTodo && !cardsOf(todo).empty();
      },
      60000);
  if (!filled) return state.SkipWithError("the lanes never showed the board's cards");
  bench::waitFor([] { return false; }, 1000);

  std::vector<double> times;
  int turn = 0;
  for (auto _ : state) {
    const QString id = firstCardTitle(todo).first;
    if (id.isEmpty()) return state.SkipWithError("the Todo lane shows no card");
    const QString title = QStringLiteral("Retitled by an agent, turn %1").arg(++turn);
    bool drawn = false;
    QElapsedTimer timer;
    const QMetaObject::Connection swapped = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
      if (drawn) return;
      const auto [shownId, shown] = firstCardTitle(todo);
      if (shownId == id && shown == title) {
        drawn = true;
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        times.push_back(seconds);
        state.SetIterationTime(seconds);
      }
    });
    // The agent writes from elsewhere: this thread only waits for the frame.
    timer.start();
    std::thread agent([agentWriter, taskId = id.toStdString(), text = title.toStdString()] {
      TaskUpdate update;
      update.title = text;
      agentWriter->updateTask(taskId, update, "claude_code");
    });
    const bool ok = bench::waitFor([&] { return drawn; }, 10000);
    agent.join();
    QObject::disconnect(swapped);
    if (!ok) return state.SkipWithError("the new title was never drawn");
    bench::waitFor([] { return false; }, 300);
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1000;
    state.counters["max_ms"] = times.back() * 1000;
  }
  // The whole process is the app here: run one argument per process for a
  // peak of its own.
  state.counters["rss_mb"] = bench::processMemoryMegabytes("VmRSS:");
  state.counters["peak_rss_mb"] = bench::processMemoryMegabytes("VmHWM:");
  window->hide();
}
// 0: the board alone (1,000 tasks); 99,000: the same board with a project's
// year of done tasks behind it (100,000 tasks).
BENCHMARK(BM_AgentWriteToPixel)
    ->ArgName("history")
    ->Arg(0)
    ->Arg(99000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  const std::filesystem::path root = tarnwick::bench::isolateAppEnvironment("tarnwick-board-bench");
  {
    QApplication app(argc, argv);
    tarnwick::bench::nameBenchApplication();
    tarnwick::bench::runBenchmarks(argc, argv);
  }
  std::filesystem::remove_all(root);
  return 0;
}
