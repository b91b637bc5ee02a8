#pragma once
// A whole application shell over a real database file in a temp folder, with
// fake platform facilities, loaded into offscreen windows. Items are found by
// objectName; pictures of the window go to <build>/shell-shots/.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "shell/FakeTrayHost.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "support/app/FakeFileChooser.h"
#include "support/app/FakeFileManagerReveal.h"
#include "support/app/FakeGlobalHotKeys.h"
#include "support/app/FakeLoginItem.h"
#include "support/app/FakePasteboard.h"
#include "support/app/FakeScreenshotTool.h"
#include "support/app/FakeSystemAppearance.h"
#include "support/app/FakeUpdater.h"
#include "support/app/FakeUserNotifications.h"
#include "support/app/QuickSettle.h"
#include "support/app/SeedLibrary.h"
#include "model/platform/Platform.h"
#include "data/Enums.h"

namespace tarnwick::test {

class ShellTest : public ::testing::Test, public SeedsThroughWriter {
 protected:
  ShellTest();
  ~ShellTest() override;

  // Opens (creating) the database file of this test.
  void openDatabase();
  const Writer& seedingWriter() const override { return *writer; }
  // The task's row as stored now (trashed and archived ones included).
  std::optional<Task> storedTask(const std::string& id) const;

  // Builds the shell (with the database when opened) and loads its windows.
  TarnwickApp& start(std::optional<CaptureConfig> capture = std::nullopt);
  // Refreshes and waits until it is done.
  void refreshed();

  QQuickWindow* window() const { return app->mainWindow(); }
  // The first object under the main window (items and popups) with this name.
  QObject* find(const QString& name) const;
  QQuickItem* item(const QString& name) const;
  // Whether the named item exists and is visible on screen.
  bool shows(const QString& name) const;
  // Every Text item's text under `root`, in tree order.
  QStringList texts(QQuickItem* root) const;
  // Saves pictures of the main window in both schemes as
  // <build>/shell-shots/<name>-light.png and -dark.png.
  void shoot(const QString& name) const;
  // Clicks the middle of the named item.
  void click(const QString& name);

  TempDir folder;
  std::filesystem::path databaseFile;
  std::shared_ptr<TarnwickDatabase> database;
  std::shared_ptr<Writer> writer;
  // Start-up's reason for having no database, handed to the shell.
  std::optional<std::string> databaseProblem;
  FakeClock clock;
  FakeApplicationState application;
  FakeSystemAppearance appearance;
  FakePasteboard pasteboard;
  FakeFileChooser chooser;
  FakeFileManagerReveal reveal;
  FakeTrayHost tray;
  // A tray of another kind (the desktop's own) used instead of `tray`.
  TrayHost* otherTray = nullptr;
  FakeGlobalHotKeys hotKeys;
  FakeScreenshotTool screenshots;
  // The hot keys the shell is built with (a test may put the real ones here).
  GlobalHotKeys* hotKeyService = &hotKeys;
  bool withTray = false;
  // The settings window's facilities.
  FakeLoginItem loginItem;
  FakeUpdater updater;
  FakeUserNotifications notifications;
  std::unique_ptr<TarnwickApp> app;
};

}  // namespace tarnwick::test
