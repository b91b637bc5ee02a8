// Renders the gallery of shared controls in the four appearances into the
// build folder (gallery-*.png) for review, and checks what a test can see.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlError>

#include "Ambient.h"
#include "QmlScene.h"

namespace tarnwick::test {
namespace {

TEST(Gallery, RendersInEveryAppearance) {
  QmlScene scene;
  // Still pictures: no breathing, the trail pinned as in capture mode.
  Ambient::instance()->setWindowVisible(false);
  Ambient::instance()->setCaptureTrailPhase(0.62);
  QQuickItem* root = scene.loadUrl(QUrl::fromLocalFile(TARNWICK_SOURCE_DIR "/tests/qml/Gallery.qml"));
  ASSERT_TRUE(root);
  QQuickItem* secondary = scene.find("secondary");
  ASSERT_TRUE(secondary);
  const QPoint edge = secondary->mapToScene(QPointF(0, secondary->height() / 2)).toPoint();

  struct Case {
    const char* name;
    bool dark;
    bool highContrast;
    const char* lineStrong;
  };
  for (const Case& c : {Case{"light", false, false, "E3E6EB"}, Case{"dark", true, false, "31353D"},
                        Case{"hc-light", false, true, "B4BAC4"}, Case{"hc-dark", true, true, "565C66"}}) {
    scene.system.set(c.dark, c.highContrast, false);
    scene.settle();
    const QImage image = scene.window.grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString file = QStringLiteral(TARNWICK_BUILD_DIR "/gallery-%1.png").arg(c.name);
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    EXPECT_EQ(rgbHex(image.pixelColor(edge)), c.lineStrong) << c.name;
  }
}

// A QML module file that fails to load (a missing import, a typo) shows only
// at run time; compile every file of the module and create it once with
// default properties.
TEST(Gallery, EveryModuleFileLoads) {
  QmlScene scene;
  int files = 0;
  QDirIterator it(QStringLiteral(":/Tarnwick"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    ++files;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Our colours are named apart from QtQuick's Palette, so the module is
    // imported once; a second import only ever papered over such a clash.
    EXPECT_LE(text.count("\nimport Tarnwick\n") + (text.startsWith("import Tarnwick\n") ? 1 : 0), 1)
        << path.toStdString() << ": import Tarnwick once";
    QQmlComponent component(&scene.engine, QUrl(QStringLiteral("qrc") + path));
    ASSERT_TRUE(component.isReady()) << path.toStdString() << ": " << component.errorString().toStdString();
    std::unique_ptr<QObject> object(component.create());
    // A file whose required properties only its user can give still counts.
    bool onlyRequired = !component.errors().isEmpty();
    for (const QQmlError& error : component.errors()) {
      onlyRequired = onlyRequired && error.description().contains(QLatin1String("Required property"));
    }
    EXPECT_TRUE(object || onlyRequired) << path.toStdString() << ": " << component.errorString().toStdString();
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tarnwick::test
