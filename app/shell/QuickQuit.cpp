#include "shell/QuickQuit.h"

#include <cstdio>

#include <unistd.h>

#include <QGuiApplication>
#include <QSettings>
#include <QThreadPool>
#include <QWindow>

namespace tarnwick::QuickQuit {

void leave(int status, QThreadPool* background) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) window->hide();
  // The X server sees the windows go before anything is waited for.
  QGuiApplication::sync();
  // Writes in flight reach the database before the process ends.
  if (background) background->waitForDone();
  QThreadPool::globalInstance()->waitForDone();
  QSettings().sync();
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace tarnwick::QuickQuit
