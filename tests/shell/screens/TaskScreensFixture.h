#pragma once
// The list, plans, detail and create screens inside the whole shell, over a
// real database filled through the Writer.
#include <QQuickItem>
#include <QTest>

#include "model/settings/Preferences.h"
#include "shell/ShellFixture.h"
#include "support/app/QuickItems.h"
#include "core/Writer.h"

namespace tarnwick::test {

class TaskScreensTest : public ShellTest {
 protected:
  // Starts the shell on the board and waits for the board window.
  AppModel& startOnBoard() {
    TarnwickApp& shell = start();
    refreshed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("boardWindow"); }));
    return *shell.model();
  }

  // Saves <name>-light.png and <name>-dark.png.
  void shootBoth(const QString& name) { shoot(name); }

  // Clicks `target` at its centre with `button`.
  void clickItem(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window(), button, Qt::NoModifier, centre.toPoint());
  }

  // The first visible item named `name` anywhere in the main window's item
  // tree (delegates of repeaters and views included).
  QQuickItem* visual(const QString& name) { return below(window()->contentItem(), name); }

  // Types ASCII `text` into the focused item, key by key.
  void typeText(const char* text) {
    for (const char* c = text; *c; ++c) {
      if (*c == '\n')
        QTest::keyClick(window(), Qt::Key_Return);
      else
        QTest::keyClick(window(), *c);
    }
  }

  // The first visible item named `name` below `root` (null when none).
  static QQuickItem* below(QQuickItem* root, const QString& name) { return visibleItemNamed(root, name); }
};

}  // namespace tarnwick::test
