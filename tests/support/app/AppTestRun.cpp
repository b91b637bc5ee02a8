#include "support/app/AppTestRun.h"

#include <ctime>
#include <memory>

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/TempEnv.h"
#include "support/app/AppTestEnv.h"
#include "support/app/PrivateXServer.h"

namespace tarnwick::test {

int runAppTests(int& argc, char** argv, const AppTestSetup& setup) {
  ::testing::InitGoogleTest(&argc, argv);
  TempDir root;
  applyAppTestEnvironment(root.path());
  // The X11 run (TARNWICK_TEST_X11) gets a virtual X server of its own.
  std::unique_ptr<PrivateXServer> xServer;
  if (PrivateXServer::wanted()) {
    xServer = std::make_unique<PrivateXServer>();
    if (xServer->display().empty()) return 1;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  tzset();
  if (setup.beforeApplication) setup.beforeApplication();
  QApplication app(argc, argv);
  if (setup.afterApplication) setup.afterApplication();
  // Named after the program's area (model_tests: "Tarnwick-test-model"), so
  // the areas' settings never meet.
  QString area = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
  area.remove(QStringLiteral("_tests"));
  QCoreApplication::setOrganizationName("Tarnwick");
  QCoreApplication::setApplicationName(QStringLiteral("Tarnwick-test-") + area);
  return RUN_ALL_TESTS();
}

}  // namespace tarnwick::test
