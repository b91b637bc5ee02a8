// What the windows see of the application: the settings window's flag and
// the request to end.
#include <gtest/gtest.h>

#include <vector>

#include <QSignalSpy>

#include "AppShell.h"
#include "qml/components/ComponentScene.h"

namespace tarnwick::test {
namespace {

// Records when the application is asked to bring the settings window
// forward, and whether the flag was already announced by then.
class RecordingShell : public AppShell {
 public:
  int shown = 0;
  bool announcedFirst = true;
  int announced = 0;

  RecordingShell() {
    connect(this, &AppShell::settingsOpenChanged, this, [this] { ++announced; });
  }

 protected:
  void settingsShown() override {
    ++shown;
    announcedFirst = announcedFirst && announced > 0 && settingsOpen();
  }
};

TEST(AppShell, SettingsOpenAnnouncesChangesOnlyAndBringsTheWindowForwardWhenItOpens) {
  struct Case {
    std::vector<bool> writes;
    int changes;
    int shown;
  };
  const Case cases[] = {
      {{true}, 1, 1},
      {{false}, 0, 0},
      {{true, true}, 1, 1},
      {{true, false, true}, 3, 2},
      {{true, false, false}, 2, 1},
  };
  for (const Case& c : cases) {
    RecordingShell shell;
    for (bool open : c.writes) shell.setSettingsOpen(open);
    EXPECT_EQ(shell.announced, c.changes) << c.writes.size();
    EXPECT_EQ(shell.shown, c.shown) << c.writes.size();
    EXPECT_TRUE(shell.announcedFirst);
    EXPECT_EQ(shell.settingsOpen(), c.writes.back());
  }
}

// QML writes the flag and asks to quit through the type it names.
TEST(AppShell, QmlOpensTheSettingsAndQuitsThroughTheNamedType) {
  RecordingShell shell;
  ComponentScene scene;
  QSignalSpy quits(&shell, &AppShell::quitRequested);
  QQuickItem* item = scene.create(R"(
Item {
    id: host
    required property AppShell app
    Component.onCompleted: {
        host.app.settingsOpen = true;
        host.app.quit();
    }
})",
                                  {{"app", QVariant::fromValue<QObject*>(&shell)}});
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(shell.settingsOpen());
  EXPECT_EQ(shell.shown, 1);
  EXPECT_EQ(quits.count(), 1);
}

}  // namespace
}  // namespace tarnwick::test
