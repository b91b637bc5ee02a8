// Long stored texts: formatting a megabyte of inline Markdown (ordinary and
// hostile), cutting it into pieces, and, in the whole shell offscreen,
// opening a plan whose body is 200 KB on one line and a task whose
// description is 1 MB, then showing all of it and scrolling through it.
// The shell benchmarks report the longest stall of the GUI thread (the
// longest gap between two turns of a 1-ms timer) as `longest_stall_ms`,
// and the time until the first piece is drawn as the iteration time.
// BM_TenMegabytesOnTheOpenTask: an agent adds a 10 MB note to the task on
// screen (the stall until it is drawn), then a 10 MB description is shown
// whole and its page closed (the process's resident memory at its peak and
// after the close).
#include <memory>
#include <thread>

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "model/screens/InlineMarkdown.h"
#include "model/screens/TextPieces.h"
#include "platform/DesktopApplicationState.h"
#include "platform/SystemClock.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "model/Navigation.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/NewProjectOutcome.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/BoardRefresh.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace tarnwick {
namespace {

std::string repeated(const std::string& unit, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

// An ordinary body: paragraphs with emphasis, code and links.
std::string ordinaryBody(std::size_t bytes) {
  return repeated("Ship the **export** with `csv` and _markdown_ writers; see [notes](https://e.org/n).\n\n", bytes);
}

void BM_FormatInlineMarkdown(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * 1024;
  const std::string body = state.range(1) == 0 ? ordinaryBody(bytes) : repeated("*a ", bytes);
  for (auto _ : state) benchmark::DoNotOptimize(InlineMarkdown::toRichText(body));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
  state.SetLabel(state.range(1) == 0 ? "ordinary" : "hostile '*a ' repeated");
}
BENCHMARK(BM_FormatInlineMarkdown)->Args({1024, 0})->Args({1024, 1})->Args({200, 1})->Unit(benchmark::kMillisecond);

void BM_SplitIntoPieces(benchmark::State& state) {
  const std::string text = repeated("*a ", 1024 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(TextPieces::split(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitIntoPieces)->Unit(benchmark::kMillisecond);

// ---- Opening a long text in the whole shell ----------------------------------

QQuickItem* itemNamed(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child->objectName() == name && child->isVisible()) return child;
    if (QQuickItem* found = itemNamed(child, name)) return found;
  }
  return nullptr;
}

// How many items named `name` are below `root`, shown or not (a repeater's
// items are children of its parent item, not of the repeater).
qsizetype itemsNamed(QQuickItem* root, const QString& name) {
  qsizetype count = 0;
  for (QQuickItem* child : root->childItems()) count += (child->objectName() == name ? 1 : 0) + itemsNamed(child, name);
  return count;
}

// The longest time the GUI thread went without turning its event loop,
// measured by a 1-ms timer, from start() on.
class StallWatch {
 public:
  StallWatch() {
    timer_.setInterval(1);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longestNs_ = std::max(longestNs_, now - lastNs_);
      lastNs_ = now;
    });
  }
  void start() {
    clock_.start();
    lastNs_ = 0;
    longestNs_ = 0;
    timer_.start();
  }
  double stop() {
    timer_.stop();
    longestNs_ = std::max(longestNs_, clock_.nsecsElapsed() - lastNs_);
    return static_cast<double>(longestNs_) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 longestNs_ = 0;
};

// The text's page in view: its body/description item and the page's
// scrolling view.
struct LongTextPage {
  QQuickItem* text = nullptr;
  QQuickItem* flickable = nullptr;
};

QQuickItem* flickableAbove(QQuickItem* item) {
  for (QQuickItem* up = item; up; up = up->parentItem()) {
    if (up->inherits("QQuickFlickable")) return up;
  }
  return nullptr;
}

// The app on `startUp`'s database, its main window at 1100x700 with the
// board drawn and a second of rest behind it; null (the benchmark skipped)
// when it never gets there.
std::unique_ptr<TarnwickApp> shownApp(benchmark::State& state, StartUpResult startUp, SystemClock& clock,
                                      DesktopApplicationState& application) {
  TarnwickApp::Services services;
  services.platform.clock = &clock;
  services.platform.application = &application;
  auto app = std::make_unique<TarnwickApp>(std::move(startUp), services);
  if (!app->load()) {
    state.SkipWithError("the windows did not load");
    return nullptr;
  }
  QQuickWindow* window = app->mainWindow();
  window->resize(1100, 700);
  int frames = 0;
  const QMetaObject::Connection counting = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });
  const bool drawn = bench::waitFor(
      [&] { return window->isExposed() && frames > 0 && app->model()->boardRefresh().loaded().has_value(); }, 30000);
  QObject::disconnect(counting);
  if (!drawn) {
    state.SkipWithError("the window never drew the board");
    return nullptr;
  }
  bench::waitFor([] { return false; }, 1000);
  return app;
}

// Opens the long text with `open`, times the first drawn piece, then shows
// all of it and scrolls to its end a screen per frame; the longest stall of
// the whole run goes into the counters.
void openShowAllAndScroll(benchmark::State& state, bool plan) {
  DesktopApplicationState application;
  SystemClock clock;
  StartUpResult startUp;
  startUp.database = TarnwickDatabase::open(std::filesystem::path(getenv("TARNWICK_SUPPORT_DIR")) /
                                              (plan ? "plan.sqlite" : "description.sqlite"));
  std::string planId;
  std::string taskId;
  {
    Writer writer(startUp.database);
    const std::string project = writer.createProject("Bench", std::nullopt, "BE", "human").project.id;
    planId = writer.writePlan(project, "Long plan", repeated("*a ", 200 * 1024), std::nullopt, PlanStatus::active, {},
                              "human").plan.id;
    taskId = writer.addTasks(project, {TaskInput("Long description", ordinaryBody(1024 * 1024))}, "human").front().id;
  }
  const std::unique_ptr<TarnwickApp> app = shownApp(state, std::move(startUp), clock, application);
  if (!app) return;
  QQuickWindow* window = app->mainWindow();
  int frames = 0;
  QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });

  const QString name = plan ? QStringLiteral("planBody") : QStringLiteral("descriptionText");
  AppModel& model = *app->model();
  double longest = 0;
  double showAllStall = 0;
  double scrollStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    model.navigation().select(BoardTab::board);
    bench::waitFor(
        [&] { return !model.navigation().openDetail() && itemNamed(window->contentItem(), name) == nullptr; }, 5000);
    if (plan) model.navigation().setOpenPlanDetail(std::nullopt);
    bench::waitFor([] { return false; }, 300);
    StallWatch watch;
    watch.start();
    state.ResumeTiming();

    QElapsedTimer timer;
    timer.start();
    if (plan) {
      model.navigation().select(BoardTab::plans);
      model.openPlan(QString::fromStdString(planId));
    } else {
      model.openTask(QString::fromStdString(taskId));
    }
    LongTextPage page;
    bool drawn = false;
    const QMetaObject::Connection first = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
      if (drawn) return;
      page.text = itemNamed(window->contentItem(), name);
      if (page.text && itemNamed(page.text, QStringLiteral("textPiece"))) {
        drawn = true;
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
      }
    });
    const bool ok = bench::waitFor([&] { return drawn; }, 20000);
    QObject::disconnect(first);
    if (!ok) return state.SkipWithError("the long text was never drawn");
    // The first 64 KB arrive by themselves.
    bench::waitFor([&] { return page.text->property("held").toBool(); }, 20000);
    longest = std::max(longest, watch.stop());

    // "Show all", then every piece.
    watch.start();
    QQuickItem* showAll = itemNamed(page.text, QStringLiteral("showAllText"));
    QObject* pieces = nullptr;
    for (QObject* child : page.text->findChildren<QObject*>()) {
      if (child->inherits("tarnwick::TextPiecesModel")) pieces = child;
    }
    if (!showAll || !pieces) return state.SkipWithError("no Show all for the long text");
    QMetaObject::invokeMethod(pieces, "showAll");
    if (!bench::waitFor([&] { return pieces->property("complete").toBool(); }, 120000))
      return state.SkipWithError("the rest of the text never arrived");
    bench::waitFor([] { return false; }, 200);
    showAllStall = std::max(showAllStall, watch.stop());

    // Scroll to the end a screen per frame.
    watch.start();
    page.flickable = flickableAbove(page.text);
    if (!page.flickable) return state.SkipWithError("the text is not in a scrolling view");
    const qreal end = page.flickable->property("contentHeight").toReal() - page.flickable->height();
    for (qreal y = 0; y < end; y += page.flickable->height()) {
      page.flickable->setProperty("contentY", y);
      const int before = frames;
      bench::waitFor([&] { return frames > before; }, 1000);
    }
    scrollStall = std::max(scrollStall, watch.stop());
  }
  state.counters["open_stall_ms"] = longest;
  state.counters["show_all_stall_ms"] = showAllStall;
  state.counters["scroll_stall_ms"] = scrollStall;
  window->hide();
}

void BM_TenMegabytesOnTheOpenTask(benchmark::State& state) {
  DesktopApplicationState application;
  SystemClock clock;
  StartUpResult startUp;
  startUp.database = TarnwickDatabase::open(std::filesystem::path(getenv("TARNWICK_SUPPORT_DIR")) / "ten-mb.sqlite");
  auto agent = std::make_shared<Writer>(startUp.database);
  const std::string project = agent->createProject("Bench", std::nullopt, "BE", "human").project.id;
  const std::string openId = agent->addTasks(project, {TaskInput("Watched task", "Short.")}, "human").front().id;
  const std::string longId =
      agent->addTasks(project, {TaskInput("Ten megabytes", ordinaryBody(10 * 1024 * 1024))}, "human").front().id;
  const std::unique_ptr<TarnwickApp> app = shownApp(state, std::move(startUp), clock, application);
  if (!app) return;
  QQuickWindow* window = app->mainWindow();
  AppModel& model = *app->model();
  const double before = bench::processMemoryMegabytes("VmRSS:");
  double peak = before;
  QTimer sampler;
  sampler.setInterval(50);
  QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, bench::processMemoryMegabytes("VmRSS:")); });
  sampler.start();

  double noteStall = 0;
  double afterClose = 0;
  qsizetype piecesLeft = 0;
  for (auto _ : state) {
    model.openTask(QString::fromStdString(openId));
    if (!bench::waitFor([&] { return itemNamed(window->contentItem(), QStringLiteral("descriptionText")); }, 20000))
      return state.SkipWithError("the task never opened");
    bench::waitFor([] { return false; }, 500);

    // The agent writes from elsewhere; the window follows by its change signal.
    StallWatch watch;
    watch.start();
    QElapsedTimer timer;
    timer.start();
    std::thread writer([agent, project, openId] {
      agent->addNote(project, openId, repeated("An agent's very long note, line after line of it.\n", 10 * 1024 * 1024),
                     "claude_code");
    });
    const bool shown = bench::waitFor(
        [&] {
          QQuickItem* note = itemNamed(window->contentItem(), QStringLiteral("noteBody"));
          return note && itemNamed(note, QStringLiteral("textPiece"));
        },
        30000);
    writer.join();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    if (!shown) return state.SkipWithError("the note was never drawn");
    // The refreshes after it, with the page showing the note.
    bench::waitFor([] { return false; }, 2000);
    noteStall = watch.stop();
    model.navigation().closeTaskDetail();
    bench::waitFor([] { return false; }, 500);

    // "Show all" of ten megabytes, then the page closes.
    model.openTask(QString::fromStdString(longId));
    QQuickItem* text = nullptr;
    if (!bench::waitFor(
            [&] {
              text = itemNamed(window->contentItem(), QStringLiteral("descriptionText"));
              return text && text->property("held").toBool();
            },
            30000))
      return state.SkipWithError("the long description never showed");
    QObject* pieces = nullptr;
    for (QObject* child : text->findChildren<QObject*>()) {
      if (child->inherits("tarnwick::TextPiecesModel")) pieces = child;
    }
    if (!pieces) return state.SkipWithError("no pieces for the long description");
    QMetaObject::invokeMethod(pieces, "showAll");
    if (!bench::waitFor([&] { return pieces->property("complete").toBool(); }, 600000))
      return state.SkipWithError("the rest of the text never arrived");
    bench::waitFor([] { return false; }, 500);
    model.navigation().closeTaskDetail();
    bench::waitFor([] { return false; }, 4000);
    afterClose = bench::processMemoryMegabytes("VmRSS:");
    piecesLeft = itemsNamed(window->contentItem(), QStringLiteral("textPiece"));
  }
  state.counters["note_stall_ms"] = noteStall;
  state.counters["rss_before_mb"] = before;
  state.counters["rss_peak_mb"] = peak;
  state.counters["rss_after_close_mb"] = afterClose;
  // Pieces of text still made after the page closed.
  state.counters["pieces_left"] = static_cast<double>(piecesLeft);
  window->hide();
}
BENCHMARK(BM_TenMegabytesOnTheOpenTask)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_OpenPlanBody200KBOnOneLine(benchmark::State& state) { openShowAllAndScroll(state, true); }
BENCHMARK(BM_OpenPlanBody200KBOnOneLine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_OpenDescription1MB(benchmark::State& state) { openShowAllAndScroll(state, false); }
BENCHMARK(BM_OpenDescription1MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  const std::filesystem::path root = tarnwick::bench::isolateAppEnvironment("tarnwick-long-text-bench");
  {
    QApplication app(argc, argv);
    tarnwick::bench::nameBenchApplication();
    tarnwick::bench::runBenchmarks(argc, argv);
  }
  std::filesystem::remove_all(root);
  return 0;
}
