/*
 * Shows one QML root item at a time in a real window and puts the process-wide appearance and
 * ambient singletons into a known state, both on construction and on destruction. load and loadUrl
 * each create an object and hand it to show, which takes ownership, places it in the window, waits
 * for exposure and settles it. Look-ups by name start at that root, so they give null until a load
 * has succeeded.
 */
#include "QmlScene.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "AppAppearance.h"
#include "Ambient.h"

namespace tarnwick::test {

QmlScene::QmlScene() {
  engine.addImportPath(QStringLiteral("qrc:/"));
  AppAppearance::instance()->setForcedScheme(ForcedScheme::system);
  AppAppearance::instance()->setSystemAppearance(&system);
  Ambient::instance()->setWindowVisible(true);
  Ambient::instance()->resetCaptureTrailPhase();
  window.setColor(Qt::white);
}

QmlScene::~QmlScene() {
  // The item goes first, so none of its bindings react to the resets below. The appearance must
  // then let go of `system`, a member that dies with this object.
  root_.reset();
  AppAppearance::instance()->setSystemAppearance(nullptr);
  AppAppearance::instance()->setForcedScheme(ForcedScheme::system);
  Ambient::instance()->setWindowVisible(true);
  Ambient::instance()->resetCaptureTrailPhase();
}

QQuickItem* QmlScene::load(const QString& qml) {
  QQmlComponent component(&engine);
  component.setData(("import Tarnwick\nimport QtQuick\n" + qml).toUtf8(), QUrl(QStringLiteral("qrc:/test/Scene.qml")));
  QObject* created = component.create();
  if (!created) {
    ADD_FAILURE() << component.errorString().toStdString();
    return nullptr;
  }
  return show(created);
}

QQuickItem* QmlScene::loadUrl(const QUrl& url) {
  QQmlComponent component(&engine, url);
  QObject* created = component.create();
  if (!created) {
    ADD_FAILURE() << component.errorString().toStdString();
    return nullptr;
  }
  return show(created);
}

QQuickItem* QmlScene::show(QObject* created) {
  auto* item = qobject_cast<QQuickItem*>(created);
  if (!item) {
    // root_ does not own the object yet, so it has to be deleted here.
    delete created;
    ADD_FAILURE() << "the root is not an Item";
    return nullptr;
  }
  // Deletes the root of an earlier load. setParentItem below sets only the visual parent, so root_
  // stays the owner.
  root_.reset(item);
  item->setParentItem(window.contentItem());
  // A root without a size gets a 400 by 300 window but is not resized itself.
  const qreal w = item->width() > 0 ? item->width() : 400;
  const qreal h = item->height() > 0 ? item->height() : 300;
  window.resize(static_cast<int>(w), static_cast<int>(h));
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  settle();
  return item;
}

QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
  if (!item) return nullptr;
  if (item->objectName() == objectName) return item;
  // Visual children first: items made by a Repeater have no QObject parent.
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, objectName)) return found;
  }
  // Reached when no visual child matched, for items that are only QObject children. Each recursive
  // call ends here too, so such a child of an early sibling is found before a visual match in a
  // later one.
  return item->findChild<QQuickItem*>(objectName);
}

QQuickItem* QmlScene::find(const QString& objectName) const { return findItem(root_.get(), objectName); }

void QmlScene::settle() {
  QCoreApplication::processEvents();
  if (root_) {
    // Polish (layouts) runs before a frame is drawn.
    window.requestUpdate();
    (void)QQuickTest::qWaitForPolish(&window, 1000);
  }
  QCoreApplication::processEvents();
}

QString reviewPicture(const QString& name) {
  const QString folder = QStringLiteral(TARNWICK_BUILD_DIR "/review");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + name;
}

// name gives "#6e52cc", which becomes "6E52CC"; the alpha is dropped.
std::string rgbHex(const QColor& color) { return color.name(QColor::HexRgb).mid(1).toUpper().toStdString(); }

}  // namespace tarnwick::test
