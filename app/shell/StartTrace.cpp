/*
 * Appends timing lines to a file and ties one-off marks to a window's frames and a model's
 * loading. Marks share one cached file lookup, so a disabled trace costs little more than a null
 * test.
 */
#include "shell/StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>
#include <memory>

#include <QQuickWindow>

#include "model/AppModel.h"

namespace tarnwick::StartTrace {

namespace {

const char* traceFile() {
  // Read once, so later changes to the environment have no effect; an empty value counts as unset.
  static const char* file = [] {
    const char* value = std::getenv("TARNWICK_START_TRACE");
    return value && *value ? value : nullptr;
  }();
  return file;
}

}  // namespace

void mark(const char* step) {
  const char* file = traceFile();
  if (!file) return;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Opened and closed for each mark, so a line is handed to the system before the next step runs.
  if (std::FILE* out = std::fopen(file, "a")) {
    std::fprintf(out, "%s %.3f %.3f %ld\n", step,
                 static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6,
                 static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6,
                 usage.ru_minflt);
    std::fclose(out);
  }
}

void followFirstFrames(QQuickWindow* window, AppModel* model) {
  if (!traceFile() || !window || !model) return;
  auto framed = std::make_shared<bool>(false);
  // Shared so the lambda can disconnect itself through a handle that is assigned only after
  // connect returns.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [framed, connection, model] {
    if (!*framed) {
      *framed = true;
      mark("frame");
    }
    // One frame can write both "frame" and "settled" when the board is already there.
    if (model->hasBoard()) {
      mark("settled");
      QObject::disconnect(*connection);
    }
  });
  if (model->hasBoard()) {
    mark("board");
    return;
  }
  auto loaded = std::make_shared<QMetaObject::Connection>();
  *loaded = QObject::connect(model, &AppModel::loadedChanged, window, [loaded, model] {
    if (!model->hasBoard()) return;
    mark("board");
    QObject::disconnect(*loaded);
  });
}

}  // namespace tarnwick::StartTrace
