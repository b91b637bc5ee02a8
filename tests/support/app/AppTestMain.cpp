// main() of every application test program: isolates the process (see
// AppTestEnv.h), makes the one QApplication, then hands over to GoogleTest.
#include <ctime>
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/TempEnv.h"
#include "support/app/AppTestEnv.h"
#include "support/app/PrivateXServer.h"

#ifdef TARNWICK_TEST_WITH_QML
#include <QQuickStyle>

#include "model/design/TextStyle.h"
#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(TarnwickPlugin)
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tarnwick::test::TempDir root;
  tarnwick::test::applyAppTestEnvironment(root.path());
  // The X11 run (TARNWICK_TEST_X11) gets a virtual X server of its own.
  std::unique_ptr<tarnwick::test::PrivateXServer> xServer;
  if (tarnwick::test::PrivateXServer::wanted()) {
    xServer = std::make_unique<tarnwick::test::PrivateXServer>();
    if (xServer->display().empty()) return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  tzset();
#ifdef TARNWICK_TEST_WITH_QML
  QQuickStyle::setStyle("Basic");
#endif
  QApplication app(argc, argv);
#ifdef TARNWICK_TEST_WITH_QML
  // As the app does: controls that set no style of their own draw in Inter.
  tarnwick::TextStyles::installEmojiFallback();
  QApplication::setFont(tarnwick::TextStyles::applicationFont());
#endif
  QCoreApplication::setOrganizationName("Tarnwick");
  QCoreApplication::setApplicationName(QStringLiteral("Tarnwick-test-" TARNWICK_TEST_AREA));
  return RUN_ALL_TESTS();
}
