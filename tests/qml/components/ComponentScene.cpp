/*
 * Makes QML items from short source texts in a test window and finds them again by object name.
 * The constructor loads a root item of the given size, and create puts each new item under it
 * after the scene has settled. Problems in the QML are recorded as test failures and give null, so
 * callers check the result before using it.
 */
#include "ComponentScene.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>

namespace tarnwick::test {

ComponentScene::ComponentScene(QSize size) {
  root = scene.load(QStringLiteral("Item { width: %1; height: %2 }").arg(size.width()).arg(size.height()));
}

QQuickItem* ComponentScene::create(const QString& body, const QVariantMap& properties) {
  if (!root) return nullptr;
  QQmlComponent component(&scene.engine);
  const QString source =
      QStringLiteral("import Tarnwick\nimport QtQuick\nimport QtQuick.Controls\n") + body;
  component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/test/Component.qml")));
  if (component.isError()) {
    ADD_FAILURE() << component.errorString().toStdString();
    return nullptr;
  }
  // The properties are set while the object is being made, which is what lets required ones be
  // filled in.
  QObject* object = component.createWithInitialProperties(properties, scene.engine.rootContext());
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    ADD_FAILURE() << component.errorString().toStdString();
    delete object;
    return nullptr;
  }
  // The first parent owns the item and deletes it with the root; the second places it in the
  // visual tree. Without the second it would never be drawn.
  item->setParent(root);
  item->setParentItem(root);
  scene.settle();
  return item;
}

void ComponentScene::setDark(bool dark) {
  scene.system.setPrefersDark(dark);
  scene.settle();
}

QImage ComponentScene::grab() {
  scene.settle();
  return scene.window.grabWindow();
}

namespace {
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
  // An item under a hidden parent also reports itself as not visible, so the whole branch can be
  // skipped.
  if (!item->isVisible()) return;
  if (item->objectName() == name) out.append(item);
  for (QQuickItem* child : item->childItems()) collect(child, name, out);
}
}  // namespace

// Lists the item itself first if it matches, then its descendants depth first. A null item gives
// an empty list.
QList<QQuickItem*> visibleItems(QQuickItem* item, const QString& name) {
  QList<QQuickItem*> out;
  if (item) collect(item, name, out);
  return out;
}

}  // namespace tarnwick::test
