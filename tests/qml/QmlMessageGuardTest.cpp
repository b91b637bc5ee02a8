// The guard every QML test program runs under: which messages count as QML's
// own, and that a QML warning printed during a test reaches it.
#include <gtest/gtest.h>

#include <QQmlComponent>

#include "QmlScene.h"
#include "support/app/QmlMessageGuard.h"

namespace tarnwick::test {
namespace {

// A message can be known by its text, its category or its source file. "look here" has only the
// last two to go by, and some true rows share the default category with the false ones, so the
// category alone cannot settle it.
TEST(QmlMessageGuard, TellsQmlMessagesFromTheComponentsLogLines) {
  struct Case {
    const char* message;
    const char* category;
    const char* file;
    bool qml;
  };
  const Case cases[] = {
      {"qrc:/Tarnwick/Screens/Board/BoardLane.qml:76:13: QML ListView: Binding loop detected for property "
       "\"height\"",
       "default", nullptr, true},
      {"qrc:/Tarnwick/Components/TaskCard.qml:40: TypeError: Cannot read property 'title' of null", "default",
       nullptr, true},
      {"look here", "js", "qrc:/Tarnwick/Components/TaskCard.qml", true},
      {"Cannot assign to non-existent property", "qml", nullptr, true},
      {"QML Text: Binding loop detected for property \"width\"", "default", nullptr, true},
      {"The database is busy; retrying", "default", "../app/model/BoardRefresh.cpp", false},
      {"QFont::setPointSizeF: Point size <= 0 (0.000000), must be greater than 0", "default", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isQmlMessage(QString::fromUtf8(c.message), c.category, c.file), c.qml) << c.message;
  }
}

TEST(QmlMessageGuard, AWarningAScenePrintsReachesTheGuard) {
  // Made before the scene, so it already holds when the load evaluates the failing binding.
  // Reading title of null raises a TypeError, but the component is still created, so load
  // succeeds.
  QmlMessageAllowance allowed({{QRegularExpression(QStringLiteral("TypeError: Cannot read property 'title' of null")),
                                QStringLiteral("provoked by this test")}});
  QmlScene scene;
  ASSERT_TRUE(scene.load(QStringLiteral("Item { property var card: null; property string shown: card.title }")));
  ASSERT_EQ(allowed.seen().size(), 1);
  EXPECT_TRUE(allowed.seen().first().contains(QLatin1String("Scene.qml:3")));
}

}  // namespace
}  // namespace tarnwick::test
