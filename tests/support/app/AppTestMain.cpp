// main() of every application test program: isolates the process (see
// AppTestEnv.h), makes the one QApplication, then hands over to GoogleTest.
#include <ctime>

#include <QApplication>
#include <gtest/gtest.h>

#include "support/TempEnv.h"
#include "support/app/AppTestEnv.h"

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
  tzset();
#ifdef TARNWICK_TEST_WITH_QML
  QQuickStyle::setStyle("Basic");
#endif
  QApplication app(argc, argv);
#ifdef TARNWICK_TEST_WITH_QML
  // As the app does: controls that set no style of their own draw in Inter.
  QApplication::setFont(tarnwick::TextStyles::applicationFont());
#endif
  QCoreApplication::setOrganizationName("Tarnwick");
  QCoreApplication::setApplicationName(QStringLiteral("Tarnwick-test-" TARNWICK_TEST_AREA));
  return RUN_ALL_TESTS();
}
