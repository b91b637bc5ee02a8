#pragma once
// A QML scene for tests: an engine that imports the Tarnwick module, a window
// to show the root item in (offscreen, software), and the appearance state
// the design singletons read, reset around every test.
#include <memory>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QUrl>

#include "support/app/FakeSystemAppearance.h"

namespace tarnwick::test {

class QmlScene {
 public:
  // Attaches `system` to the application appearance (light, normal contrast,
  // motion on) and resets the forced scheme and the ambient state.
  QmlScene();
  ~QmlScene();
  QmlScene(const QmlScene&) = delete;
  QmlScene& operator=(const QmlScene&) = delete;

  // Creates `qml` (a document body; "import QtQuick" and "import Tarnwick"
  // are added) as the root item, shows it and waits for it to be exposed.
  // Returns null and adds a test failure when it does not load.
  QQuickItem* load(const QString& qml);
  // Same, for a QML file.
  QQuickItem* loadUrl(const QUrl& url);

  // The item below the root with this objectName (null when none).
  QQuickItem* find(const QString& objectName) const;
  // Lets bindings, polish and pending animations settle.
  void settle();

  FakeSystemAppearance system;
  QQmlEngine engine;
  QQuickWindow window;

 private:
  QQuickItem* show(QObject* created);
  std::unique_ptr<QQuickItem> root_;
};

// `item` or the first item below it with this objectName (null when none).
QQuickItem* findItem(QQuickItem* item, const QString& objectName);

// Where a picture made for a person to look at goes: <build>/review/<name>
// (the folder is made). Such a picture is not compared by any test.
QString reviewPicture(const QString& name);

// The colour as "RRGGBB" (for messages and comparisons).
std::string rgbHex(const QColor& color);

}  // namespace tarnwick::test
