// The settings window inside the whole shell: its tabs and panes over a real
// database, with fake login item, updater, notifications, file chooser and
// file manager. Pictures go to <build>/shell-shots/settings-*.png.
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "data/Queries.h"
#include "data/Timestamp.h"
#include "model/settings/Preferences.h"
#include "model/AgentSetup.h"
#include "shell/ShellFixture.h"
#include "support/app/QuickItems.h"
#include "model/UsageTracking.h"
#include "model/SettingsTab.h"
#include "model/DemoScenes.h"
#include "model/Navigation.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Drives the settings window with real clicks and keys while fakes stand in for the system
// services. A test prepares the database and the fakes, calls start(), then openSettings(), and
// moves between panes with openTab(). What a press did is then read from the item itself, from
// QSettings, from the database or from the calls a fake recorded. The lookup and press helpers
// work on the settings window, so they need openSettings() to have run first.
class SettingsWindowTest : public ShellTest {
 protected:
  // The application version belongs to the process, so it is cleared here, where a failed
  // assertion in a test cannot skip it.
  ~SettingsWindowTest() override { QCoreApplication::setApplicationVersion(QString()); }

  // Asked for on each use and not stored, because a test may drop the app and start another one.
  QQuickWindow* settings() const { return app->settingsWindow(); }

  // Opens the settings window and waits until it is on screen.
  void openSettings() {
    app->setSettingsOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings()));
    ASSERT_TRUE(waitForStillScene(settings()));
  }

  // The first visible item named `name` in the settings window.
  QQuickItem* at(const QString& name) const { return below(settings()->contentItem(), name); }
  static QQuickItem* below(QQuickItem* root, const QString& name) { return visibleItemNamed(root, name); }
  // Any item (visible or not, popups included) named `name`.
  QObject* anywhere(const QString& name) const { return settings()->findChild<QObject*>(name); }

  // Clicks the centre of the item whether or not it is enabled, so a test can also show that a
  // disabled button does nothing.
  void press(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(settings(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(waitForStillScene(settings()));
  }
  void press(const QString& name) {
    QQuickItem* target = at(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    press(target);
  }
  void openTab(const QString& raw) { press("settingsTab_" + raw); }
  // Reads the row from the database and not from the list on screen; it is empty once the agent is
  // deleted.
  std::optional<Agent> storedAgent(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::agent(db, id); });
  }
  // An item that is not shown reads as unchecked, and text() below gives an empty string for it.
  bool checked(const QString& name) const { return at(name) && at(name)->property("checked").toBool(); }
  QString text(const QString& name) const { return at(name) ? at(name)->property("text").toString() : QString(); }

  // Saves the settings window in both schemes.
  void shootSettings(const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots");
    QDir().mkpath(dir);
    // The scheme is changed through the real preference, so the earlier value is kept and put back
    // for the checks that follow.
    const QString before = app->preferences()->appearance();
    for (const char* scheme : {"light", "dark"}) {
      app->preferences()->setAppearance(scheme);
      EXPECT_TRUE(waitForStillScene(settings()));
      settings()->grabWindow().save(dir + "/" + name + "-" + scheme + ".png");
    }
    app->preferences()->setAppearance(before);
  }
};

TEST_F(SettingsWindowTest, OpensOnGeneralAndTheAppearanceRecoloursBothWindows) {
  openDatabase();
  start();
  openSettings();
  EXPECT_NE(at("generalPane"), nullptr);
  EXPECT_EQ(settings()->width(), 500);
  shootSettings("settings-general");

  QQuickItem* picker = at("appearancePicker");
  ASSERT_NE(picker, nullptr);
  // In this picker segment 2 stores "dark" and segment 0 stores "system".
  press(below(picker, "segment2"));
  EXPECT_EQ(QSettings().value("appearance").toString(), "dark");
  // Lightness runs from 0 to 1. Waiting for both conditions lets the main window catch up with the
  // settings window before the exact comparison below.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return settings()->color().lightnessF() < 0.3 && window()->color() == settings()->color(); }));
  EXPECT_LT(settings()->color().lightnessF(), 0.3);
  EXPECT_EQ(window()->color(), settings()->color());
  press(below(picker, "segment0"));
  EXPECT_EQ(QSettings().value("appearance").toString(), "system");
  EXPECT_GT(settings()->color().lightnessF(), 0.7) << "the fake system appearance is light";
}

TEST_F(SettingsWindowTest, ALoginItemThatCannotBeRegisteredEndsOffAfterOneUnregistration) {
  loginItem.failAlways = true;
  start();
  openSettings();
  EXPECT_FALSE(checked("launchAtLoginSwitch"));
  press("launchAtLoginSwitch");
  EXPECT_FALSE(checked("launchAtLoginSwitch"));
  // The failed registration is followed by exactly one unregistration as the switch drops back. If
  // that drop set off another attempt, the list would be longer than two.
  EXPECT_EQ(loginItem.calls, (std::vector<bool>{true, false}));

  loginItem.failAlways = false;
  press("launchAtLoginSwitch");
  EXPECT_TRUE(checked("launchAtLoginSwitch"));
  EXPECT_EQ(loginItem.status(), LoginItemStatus::enabled);
}

TEST_F(SettingsWindowTest, UpdatesFollowTheUpdater) {
  // Both values are set on the fake before the shell starts, so the pane has to read them from the
  // updater.
  updater.setAutomaticallyChecksForUpdates(false);
  updater.setCanCheck(false);
  start();
  openSettings();
  EXPECT_FALSE(checked("autoUpdateSwitch")) << "re-read as the pane showed";
  EXPECT_FALSE(at("checkForUpdatesButton")->isEnabled());
  // This press lands on the disabled button and must not reach the updater; the two presses after
  // it is enabled account for both checks.
  press("checkForUpdatesButton");
  EXPECT_EQ(updater.checks, 0);
  updater.setCanCheck(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return at("checkForUpdatesButton")->isEnabled(); }));
  press("checkForUpdatesButton");
  press("checkForUpdatesButton");
  EXPECT_EQ(updater.checks, 2);
  press("autoUpdateSwitch");
  EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

TEST_F(SettingsWindowTest, RecordsHotKeysIntoThePreferences) {
  start();
  openSettings();
  openTab("shortcuts");
  QQuickItem* quickAdd = at("quickAddRecorder");
  ASSERT_NE(quickAdd, nullptr);
  EXPECT_EQ(below(quickAdd, "hotKeyText")->property("text").toString(), "Ctrl+Alt+Space");
  EXPECT_EQ(below(at("screenshotBugRecorder"), "hotKeyText")->property("text").toString(), "Ctrl+Alt+Shift+4");

  // The spy starts before the first key, so it would also catch an announcement caused by the
  // refused bare key.
  QSignalSpy announced(app->preferences(), &Preferences::hotKeyChanged);
  press(quickAdd);
  QTest::keyClick(settings(), Qt::Key_K);
  EXPECT_FALSE(QSettings().contains("quickAdd")) << "a bare key stores nothing";
  // No second press on the recorder is needed: the bare K left it recording, and this combination
  // is taken.
  QTest::keyClick(settings(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QSettings().value("quickAdd").toString(), "Ctrl+Shift+K");
  EXPECT_EQ(below(quickAdd, "hotKeyText")->property("text").toString(), "Ctrl+Shift+K");
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced.front().front().toString(), "quickAdd");

  press(quickAdd);
  QTest::keyClick(settings(), Qt::Key_Backspace);
  // Clearing stores an empty value instead of removing the entry. The value check alone could not
  // show that, because QSettings also gives an empty string for an entry that does not exist.
  EXPECT_TRUE(QSettings().contains("quickAdd"));
  EXPECT_EQ(QSettings().value("quickAdd").toString(), "");
}

TEST_F(SettingsWindowTest, AboutShowsTheApplicationVersion) {
  for (const QString& version : {QStringLiteral("0.1.0"), QString()}) {
    // The version is set before start() in each round, and app.reset() at the end takes the shell
    // down so that the next round builds a new one. The second round's empty version shows as a
    // dash.
    QCoreApplication::setApplicationVersion(version);
    start();
    openSettings();
    openTab("about");
    EXPECT_EQ(text("versionText"), version.isEmpty() ? QStringLiteral("Version \u2014") : "Version " + version);
    app.reset();
  }
}

TEST_F(SettingsWindowTest, UsageControlsFollowTracking) {
  openDatabase();
  const std::string p = project("App", "AP");
  start();
  // The project is selected and its data refreshed before the window opens, so the usage pane
  // starts with a project in place.
  app->model()->navigation().setSelectedProjectID(p);
  refreshed();
  openSettings();
  openTab("usage");
  EXPECT_FALSE(at("showTokensSwitch")->isEnabled());
  EXPECT_FALSE(at("rescanButton")->isEnabled());
  EXPECT_EQ(at("lastScannedText"), nullptr);

  press("trackUsageSwitch");
  EXPECT_TRUE(app->model()->usageTrackingEnabled());
  EXPECT_TRUE(at("showTokensSwitch")->isEnabled());
  EXPECT_TRUE(at("rescanButton")->isEnabled());
  // The model's flag has already changed after the press, while the database write may finish
  // later, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writer->setting("usage.tracking_enabled") == std::optional<std::string>("1"); }));

  // Counting starts only now, after the tracking switch has been stored. The first wait lets one
  // reload arrive, and the 200 ms watch then catches a second.
  QSignalSpy refreshes(app->model(), &AppModel::loadedChanged);
  press("showTokensSwitch");
  ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes.size() >= 1; }));
  EXPECT_TRUE(quietFor(200, [&] { return refreshes.size() != 1; })) << "one switch, more than one reload";
  EXPECT_TRUE(QSettings().value("showTokensOnCards").toBool());

  // The scan time follows the default locale, and British English writes it as 14:05 on a 24-hour
  // clock. The default is shared by the whole process, so it is set to C again at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  app->model()->usage().setLastScan(Timestamp::date("2026-01-21T14:05:00.000Z"));
  EXPECT_EQ(text("lastScannedText"), "Last scanned 14:05");
  QLocale::setDefault(QLocale::c());
}

TEST_F(SettingsWindowTest, NotificationsAskForPermissionOnEverySwitchToOn) {
  start();
  openSettings();
  openTab("notifications");
  EXPECT_FALSE(checked("notificationsSwitch"));
  press("notificationsSwitch");
  EXPECT_TRUE(QSettings().value("notificationsEnabled").toBool());
  press("notificationsSwitch");
  EXPECT_FALSE(QSettings().value("notificationsEnabled").toBool());
  // Checked after switching off, so the count of 1 also shows that turning notifications off asks
  // for nothing. The next switch to on makes it 2.
  EXPECT_EQ(notifications.permissionRequests, 1);
  press("notificationsSwitch");
  EXPECT_EQ(notifications.permissionRequests, 2);
}

TEST_F(SettingsWindowTest, TheCaptureTabOpensTheAgentsPane) {
  start();
  // The tab is chosen on the model before the window exists, so the window must open on it without
  // a click.
  app->model()->demo().setSettingsTab(SettingsTab::agents);
  openSettings();
  EXPECT_NE(at("agentsPane"), nullptr);
  // The tab strip is subtracted, which leaves the height of the pane area alone.
  EXPECT_EQ(settings()->height() - at("settingsTabs")->height(), 620);
  EXPECT_NE(at("noAgentsText"), nullptr) << "no database, no agents";
}

TEST_F(SettingsWindowTest, ALongAgentNameOpensScrolledToItsStart) {
  openDatabase();
  // The name comes to 225 characters (12 + 200 + 13), far more than a window 500 wide can show, so
  // where the field is scrolled to matters.
  const std::string name = "Claude Code " + std::string(200, 'x') + " (worktree 7)";
  writer->ensureAgent("bot", name, "BO", "#4477AA", std::nullopt);
  start();
  openSettings();
  openTab("agents");
  ASSERT_TRUE(QTest::qWaitFor([&] { return at("agentRow_bot") != nullptr; }));
  QQuickItem* field = below(at("agentRow_bot"), "agentNameField");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->property("text").toString(), QString::fromStdString(name));
  EXPECT_EQ(field->property("cursorPosition").toInt(), 0);
  QRectF start;
  // The rectangle is in the field's own coordinates: text scrolled to the left would put position
  // 0 at a negative x. The limit of 20 leaves room for padding.
  QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0));
  EXPECT_GE(start.x(), 0);
  EXPECT_LT(start.x(), 20);
}

TEST_F(SettingsWindowTest, ManagedAgentsRenameHideAndDelete) {
  openDatabase();
  writer->ensureAgent("bot", "Bot", "BO", "#4477AA", std::nullopt);
  writer->ensureAgent("busy", "Busy", "BU", "#AA7744", std::nullopt);
  // Only "busy" gets a task. That is what later separates the two rows: its delete button is
  // disabled, while the one for "bot" works.
  writer->addTasks(project("App", "AP"), {TaskInput("Work")}, "busy");
  start();
  openSettings();
  openTab("agents");
  ASSERT_TRUE(QTest::qWaitFor([&] { return at("agentRow_bot") != nullptr; }));
  EXPECT_EQ(at("noAgentsText"), nullptr);

  QQuickItem* field = below(at("agentRow_bot"), "agentNameField");
  ASSERT_NE(field, nullptr);
  // Focus and keys go to the field itself: on a busy machine the pane can
  // still be settling (a press would land where the field was) and the main
  // window can still take activation from the settings window.
  field->forceActiveFocus();
  // Trimmed, this equals the name already stored, so the stored name alone could not prove that a
  // save ran. The reload counted below does.
  field->setProperty("text", "  Bot  ");
  QSignalSpy reloads(&app->model()->agentSetup(), &AgentSetup::managedAgentsChanged);
  QKeyEvent returnPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent returnRelease(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  // sendEvent hands the key straight to the field and returns once it is handled, whichever window
  // is active.
  QCoreApplication::sendEvent(field, &returnPress);
  QCoreApplication::sendEvent(field, &returnRelease);
  // Counted rather than waited for: when the write and the re-read finish
  // before their continuations are attached, the list reloads inside the
  // key event itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return reloads.count() > 0; }, 5000));
  EXPECT_EQ(storedAgent("bot")->displayName, "Bot");
  EXPECT_EQ(field->property("text").toString(), "  Bot  ") << "the field keeps what was typed";

  // Rows are looked up again at every step, since a reload of the list may replace them.
  press(below(at("agentRow_bot"), "hideButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return below(at("agentRow_bot"), "hiddenLabel") != nullptr; }));
  EXPECT_EQ(below(at("agentRow_bot"), "hideButton")->property("text").toString(), "Show");

  QQuickItem* busyDelete = below(at("agentRow_busy"), "deleteButton");
  ASSERT_NE(busyDelete, nullptr);
  EXPECT_FALSE(busyDelete->isEnabled());
  shootSettings("settings-agents");

  QQuickItem* botDelete = below(at("agentRow_bot"), "deleteButton");
  ASSERT_NE(botDelete, nullptr);
  EXPECT_TRUE(botDelete->isEnabled());
  press(botDelete);
  // The row's dialog belongs to the row, which the list made.
  QObject* dialog = at("agentRow_bot")->findChild<QObject*>("removeAgentDialog_bot");
  ASSERT_NE(dialog, nullptr);
  // A popup's "opened" turns true only when its opening transition has finished, so the button is
  // in its final place when pressed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->property("opened").toBool(); }));
  EXPECT_EQ(dialog->property("title").toString(), "Remove Bot from Tarnwick?");
  // The button is searched for below this dialog and cast to an item, because press() needs a
  // position to click.
  auto* remove = qobject_cast<QQuickItem*>(dialog->findChild<QObject*>("dialogAction"));
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->property("text").toString(), "Remove Bot");
  press(remove);
  ASSERT_TRUE(QTest::qWaitFor([&] { return at("agentRow_bot") == nullptr; }));
  EXPECT_FALSE(storedAgent("bot").has_value());
}

TEST_F(SettingsWindowTest, DataPaneImportsAndReveals) {
  openDatabase();
  const std::string p = project("App", "AP");
  start();
  app->model()->navigation().setSelectedProjectID(p);
  refreshed();
  openSettings();
  openTab("data");
  const auto file = folder / "TODO.md";
  {
    // The inner block closes the stream, so the line is on disk before the import reads the file.
    std::ofstream out(file);
    out << "- [ ] Write the docs\n";
  }
  chooser.openFile = file;
  press("importTodoButton");
  QObject* alert = anywhere("importAlert");
  ASSERT_TRUE(QTest::qWaitFor([&] { return alert && alert->property("opened").toBool(); }));
  EXPECT_EQ(alert->property("title").toString(), "Import 1 task?");
  // The preview shows the bare title behind a bullet, with the Markdown checkbox "- [ ]" taken
  // off.
  EXPECT_EQ(anywhere("importPreview")->property("text").toString(), "\u2022 Write the docs");
  press(qobject_cast<QQuickItem*>(anywhere("importConfirmButton")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(settings()->contentItem()).contains("Imported 1 task."); }));

  press("revealBackupsButton");
  press("revealDatabaseButton");
  // The fake keeps folders that were opened apart from files that were pointed out. One entry in
  // each list means one call for each button.
  EXPECT_EQ(reveal.shownFolders, std::vector<std::filesystem::path>{folder / "support" / "backups"});
  EXPECT_EQ(reveal.revealed, std::vector<std::filesystem::path>{folder / "support" / "tarnwick.sqlite"});
  shootSettings("settings-data");
}

}  // namespace
}  // namespace tarnwick::test
