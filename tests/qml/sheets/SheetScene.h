#pragma once
// The sheets and the palette over a real database: a board scene on a fresh
// home, support and runtime folder, with the screen hosted as the root view
// hosts it (a sheet inside a SheetHost popup, the palette over its scrim).
#include <functional>

#include <QFuture>
#include <QQuickItem>
#include <QString>

#include "qml/board/BoardScene.h"
#include "support/TempEnv.h"

namespace tarnwick::test {

class SheetTest : public TempEnvTest {
 protected:
  SheetTest() : board({960, 720}) {}

  // Makes `body` (with a required `model`) under the scene's root.
  QQuickItem* host(const QString& body);
  // The first visible item with this objectName anywhere in the window,
  // popups included (null when none).
  QQuickItem* find(const QString& name) const;
  QStringList texts(const QString& name) const;
  // Clicks the middle of `item` (fails the test when it is null).
  void click(QQuickItem* item);
  void click(const QString& name) { click(find(name)); }
  // Types ASCII text key by key into the focused item.
  void type(const char* text);
  void key(Qt::Key key);
  // Saves <build>/<name>.png (light) and <build>/<name>-dark.png.
  void shoot(const QString& name);
  // Waits (running the event loop) until `done`; false after 10 s.
  static bool waitFor(const std::function<bool()>& done);
  template <class T>
  static bool done(QFuture<T> future) {
    return waitFor([&] { return future.isFinished(); });
  }

  BoardScene board;
};

// A 960 × 720 page (with a required `model`) holding one SheetHost open while
// the model's flag `openFlag` is set, its dismissal clearing it, around
// `content` (QML that may use `page.model`).
QString hostedSheet(const QString& openFlag, const QString& content);

// A text with its objectName `name` under `item` (empty when none).
QString textOf(QQuickItem* item, const QString& name);

}  // namespace tarnwick::test
