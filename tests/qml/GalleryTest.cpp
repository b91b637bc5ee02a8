// Renders the gallery of shared controls in the four appearances into the
// review folder (review/gallery-*.png), and checks what a test can see.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlError>
#include <QRegularExpression>

#include "Ambient.h"
#include "QmlScene.h"
#include "qml/board/BoardScene.h"
#include "support/app/QmlMessageGuard.h"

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
    const QString file = reviewPicture(QStringLiteral("gallery-%1.png").arg(c.name));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    EXPECT_EQ(rgbHex(image.pixelColor(edge)), c.lineStrong) << c.name;
  }
}

// What a file created on its own prints, each kind with why. The model is
// given; the inputs only its user gives are not (a card, a row, a task, the
// shell's actions, bindings, menus and preferences), so bindings that read
// them fail until they would arrive. Only these kinds, and only from the
// module's own files, pass: a binding loop, an unknown type or property, or
// any other message still fails the test.
std::vector<AllowedQmlMessage> bareLoadMessages() {
  auto inModule = [](const QString& message, const char* why) {
    return AllowedQmlMessage{
        QRegularExpression(QStringLiteral(R"(^qrc:/Tarnwick/[\w/]+\.qml:\d+(:\d+)?: )") + message + QLatin1Char('$')),
        QString::fromUtf8(why)};
  };
  const char* missingInput = "a binding reads an input its user gives, which a bare load does not";
  return {
      inModule(R"(TypeError: Cannot read property '\w+' of (null|undefined))", missingInput),
      inModule(R"(TypeError: Cannot call method '\w+' of (null|undefined))", missingInput),
      inModule(R"(TypeError: Value is undefined and could not be converted to an object)", missingInput),
      inModule(R"(Unable to assign \[undefined\] to (QString|bool))",
               "a typed property bound to a field of a missing input gets undefined"),
      inModule(R"(TypeError: Passing incompatible arguments to C\+\+ functions from JavaScript is not allowed\.)",
               "a missing input handed on to a C++ call"),
      // Qt prints the trace of that call line by line.
      {QRegularExpression(QStringLiteral(R"(^"Could not convert argument \d+ at"\s*$)")),
       QStringLiteral("the trace of the call above")},
      {QRegularExpression(QStringLiteral(R"(^\s*"expression for \w+@qrc:/Tarnwick/[\w/]+\.qml:\d+"$)")),
       QStringLiteral("the trace of the call above")},
      inModule(R"(ReferenceError: OverviewSeries is not defined)",
               "the charts' series helper is registered by the shell when it loads its windows, not by the module"),
  };
}

// A QML module file that fails to load (a missing import, a typo) shows only
// at run time; compile every file of the module and create it once. A file
// that takes the model gets a real one over a temp database with a project
// and a task, so its bindings run as in the app; what a file needs from
// its user beyond that (a card, a row, the shell's objects) it does not get,
// and the messages that absence makes are listed below, each with why.
TEST(Gallery, EveryModuleFileLoads) {
  // Made first, so it outlives the scene: taking the model down re-runs the
  // bindings of what is left of the bare loads.
  QmlMessageAllowance bare(bareLoadMessages());
  int files = 0;
  {
    BoardScene board;
    const std::string project = board.project("Quillmark", "QM");
    board.task(project, "Parse the header");
    AppModel& model = board.load();
    QQmlEngine& engine = board.components.scene.engine;
    // A property of the file's root object (the module indents by four).
    static const QRegularExpression takesModel(QStringLiteral(R"(^    (required )?property [\w.]+ model\b)"),
                                               QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(":/Tarnwick"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      ++files;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(file.readAll());
      // Our colours are named apart from QtQuick's Palette, so the module is
      // imported once; a second import only ever papered over such a clash.
      EXPECT_LE(text.count(QLatin1String("\nimport Tarnwick\n")) + (text.startsWith(QLatin1String("import Tarnwick\n")) ? 1 : 0), 1)
          << path.toStdString() << ": import Tarnwick once";
      QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + path));
      ASSERT_TRUE(component.isReady()) << path.toStdString() << ": " << component.errorString().toStdString();
      QVariantMap given;
      if (takesModel.match(text).hasMatch()) {
        given.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(&model));
      }
      std::unique_ptr<QObject> object(component.createWithInitialProperties(given, engine.rootContext()));
      // A file whose required properties only its user can give still counts.
      bool onlyRequired = !component.errors().isEmpty();
      for (const QQmlError& error : component.errors()) {
        onlyRequired = onlyRequired && error.description().contains(QLatin1String("Required property"));
      }
      EXPECT_TRUE(object || onlyRequired) << path.toStdString() << ": " << component.errorString().toStdString();
    }
  }
  // What the bare loads left for later goes while the allowance holds.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tarnwick::test
