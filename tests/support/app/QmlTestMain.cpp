// main() of the application test programs that show QML scenes: they import
// the static QML module, draw Controls as the app does and fail a test on any
// QML warning it prints.
#include <QApplication>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include "model/design/TextStyle.h"
#include "support/app/AppTestRun.h"
#include "support/app/QmlMessageGuard.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

int main(int argc, char** argv) {
  return tarnwick::test::runAppTests(
      argc, argv,
      {[] { QQuickStyle::setStyle("Basic"); },
       // As the app does: controls that set no style of their own draw in Inter.
       [] {
         tarnwick::TextStyles::installEmojiFallback();
         QApplication::setFont(tarnwick::TextStyles::applicationFont());
         // A QML warning or error fails the test that printed it.
         tarnwick::test::installQmlMessageGuard();
       }});
}
