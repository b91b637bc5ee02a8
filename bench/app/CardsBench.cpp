// Making and drawing a board's worth of task cards (the board loader's cap of
// 1,000) offscreen with the software renderer, as tests and captures draw.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include "model/bridge/CardValue.h"

// Fills a QML Flow with 1,000 invented cards and times making them, with or without drawing the
// window. Both benchmarks share runBoard, which compiles the QML once and then creates and deletes
// a whole board per iteration. main sets the platform, renderer and style before the application
// object exists, because Qt reads those choices as it starts up.
Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace tarnwick {
namespace {

constexpr int kCards = 1000;

// The remainders mix the card variants in a repeatable way. Card 21 has a long title, P1, a High
// bug, Claude as actor and one file, and is in progress and working, without usage text.
QVariantList boardCards() {
  const ActorRef claude{"claude_code", "Claude Code", "CC", "#D97757"};
  const ActorRef you{"human", "You", "YO", "6A717C"};
  QVariantList cards;
  for (int i = 0; i < kCards; ++i) {
    TaskCardVM vm;
    vm.id = "task-" + std::to_string(i);
    vm.key = "TW-" + std::to_string(i + 1);
    vm.title = i % 3 == 0 ? "A longer title that wraps onto a second line of the card, as many do"
                          : "Fix the login form";
    vm.priorityLabel = "P" + std::to_string(i % 4);
    vm.isBug = i % 7 == 0;
    if (vm.isBug) vm.severityLabel = "High";
    vm.actor = i % 2 ? claude : you;
    vm.filesCount = i % 5;
    vm.status = i % 10 == 0 ? TaskStatus::done : i % 4 == 1 ? TaskStatus::inProgress : TaskStatus::todo;
    vm.isWorking = vm.status == TaskStatus::inProgress && i % 2;
    if (i % 6 == 0) vm.usageText = "12k · ~$0.40";
    cards.append(QVariant::fromValue(CardValue::of(vm)));
  }
  return cards;
}

// Five cards fit a row: 5 × 260 plus 4 gaps of 12 is 1348 of the 1400 width. The Repeater makes
// all the cards, including those below the window's 900 pixels.
const char* kBoard = R"(
import Tarnwick
import QtQuick
Flow {
    required property var cards
    width: 1400
    spacing: 12
    Repeater {
        model: parent.cards
        delegate: TaskCard {
            required property card modelData
            card: modelData
            width: 260
        }
    }
})";

// Makes the board of cards, and draws it when `draw` is set, once per
// iteration; the board is deleted outside the timing.
void runBoard(benchmark::State& state, bool draw) {
  // Declared before the component and window so that it outlives both.
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQuickWindow window;
  window.resize(1400, 900);
  window.show();
  const QVariantList cards = boardCards();
  QQmlComponent component(&engine);
  component.setData(kBoard, QUrl(QStringLiteral("qrc:/bench/Board.qml")));
  if (component.isError()) {
    state.SkipWithError(component.errorString().toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    // The required property cards has to be supplied at creation. The caller owns the returned
    // object.
    auto* board = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{"cards", cards}}));
    // Puts the board in the window's scene so it can be drawn; a visual parent does not take
    // ownership, hence the delete below.
    board->setParentItem(window.contentItem());
    if (draw) {
      // Renders and reads the frame back before returning, so both costs are in the measured time.
      const QImage frame = window.grabWindow();
      benchmark::DoNotOptimize(frame.constBits());
    }
    state.PauseTiming();
    delete board;
    // Runs events left pending by the deletion while the clock is stopped, keeping them out of the
    // next iteration.
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
void BM_MakeThousandCards(benchmark::State& state) { runBoard(state, false); }
void BM_MakeAndDrawThousandCards(benchmark::State& state) { runBoard(state, true); }
BENCHMARK(BM_MakeThousandCards)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MakeAndDrawThousandCards)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  // Declared before the application, so the folder is removed only after the application is
  // destroyed.
  QTemporaryDir home;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  setenv("HOME", home.path().toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", home.path().toUtf8().constData(), 1);
  setenv("TARNWICK_SUPPORT_DIR", home.path().toUtf8().constData(), 1);
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
