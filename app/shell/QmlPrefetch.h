#pragma once
// Compiles QML files on the engine's loader thread ahead of their use. The
// engine keeps each compiled file by its address, so a window or Loader that
// asks for one later finds it ready, or waits only for what is left of it.
// Start-up asks for the main window's files before it makes the model, so
// that reading the modules' plugins and compiling the window's types runs
// beside that work instead of after it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QQmlComponent;
class QQmlEngine;

namespace tarnwick {

class QmlPrefetch {
 public:
  // Starts every file at once, in the given order, on engine's loader thread.
  QmlPrefetch(QQmlEngine* engine, const QList<QUrl>& files);
  ~QmlPrefetch();
  QmlPrefetch(const QmlPrefetch&) = delete;
  QmlPrefetch& operator=(const QmlPrefetch&) = delete;

  // Files whose compilation has ended (ready or failed).
  int finished() const;

 private:
  QList<QPointer<QQmlComponent>> components_;
};

}  // namespace tarnwick
