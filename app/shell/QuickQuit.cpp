#include "shell/QuickQuit.h"

#include <cstdio>

#include <unistd.h>

#include <QGuiApplication>
#include <QSettings>
#include <QWindow>

#include "model/WriteFailure.h"

namespace tarnwick::QuickQuit {

void leave(int status) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) window->hide();
  // The X server sees the windows go before anything is waited for.
  QGuiApplication::sync();
  // A write queued behind a long import still lands; a hung disk does not
  // keep the process forever.
  WriteFailure::waitForWrites(std::chrono::seconds(10));
  QSettings().sync();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace tarnwick::QuickQuit
