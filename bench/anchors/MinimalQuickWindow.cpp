// The floor the application's start is measured against: a Qt Quick window
// of the app's size holding one rectangle and one line of text, no database,
// no model. It marks its steps as the app does (TARNWICK_START_TRACE), its
// first frame counting as settled, and quits after that frame unless
// --stay is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <sys/resource.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

namespace {

void mark(const char* step) {
  const char* file = std::getenv("TARNWICK_START_TRACE");
  if (!file || !*file) return;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  if (std::FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%s %.3f %.3f %ld\n", step,
                 static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6,
                 static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6,
                 usage.ru_minflt);
    std::fclose(out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mark("main");
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
  QGuiApplication application(argc, argv);
  mark("application");
  QQmlApplicationEngine engine;
  engine.loadData(R"(
import QtQuick
Window {
  width: 1360; height: 860; visible: true; title: "Minimal"
  Rectangle { anchors.fill: parent; color: "#f4f4f2"
    Text { anchors.centerIn: parent; text: "A minimal window" } }
})");
  mark("qml");
  auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) return 1;
  QObject::connect(window, &QQuickWindow::frameSwapped, &application, [stay] {
    static bool once = false;
    if (once) return;
    once = true;
    mark("frame");
    mark("settled");
    if (!stay) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }, Qt::QueuedConnection);
  return application.exec();
}
