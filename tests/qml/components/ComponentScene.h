#pragma once
// A window for the component tests: a plain root item in the shared test
// scene, into which components are made with their (required) inputs set at
// creation, as a screen would make them.
#include <QImage>
#include <QVariantMap>

#include "qml/QmlScene.h"

namespace tarnwick::test {

class ComponentScene {
 public:
  explicit ComponentScene(QSize size = {640, 480});

  // Makes an item from `body` (QML after "import Tarnwick", QtQuick and
  // Controls) under the root, with `properties` set before it completes.
  // Fails the test and returns null on errors.
  QQuickItem* create(const QString& body, const QVariantMap& properties = {});

  // Light or dark for this scene.
  void setDark(bool dark);
  // Draws the window once more and grabs it.
  QImage grab();

  QmlScene scene;
  QQuickItem* root = nullptr;
};

// Every visible item called `name` below `item`.
QList<QQuickItem*> visibleItems(QQuickItem* item, const QString& name);

}  // namespace tarnwick::test
