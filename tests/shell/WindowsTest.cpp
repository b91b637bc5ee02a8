// The main window's life (close, hide, show again), the tray menu and the
// appearance preference across both windows.
#include <QFileDialog>
#include <QMenu>
#include <QKeySequence>
#include <QSignalSpy>
#include <QUndoStack>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <unistd.h>

#include "AppAppearance.h"
#include "core/ActivityMarker.h"
#include "Tones.h"
#include "data/Queries.h"
#include "model/CommandRegistry.h"
#include "shell/MainWindowLife.h"
#include "model/settings/Preferences.h"
#include "shell/ShellFixture.h"
#include "shell/TrayMenu.h"
#include "model/Navigation.h"
#include "loading/LoadedBoard.h"
#include "model/PaletteSearch.h"
#include "model/TaskActions.h"
#include "model/MenuLists.h"
#include "model/Notices.h"
#include "RootBindings.h"
#include "model/BoardTab.h"
#include "support/app/PrivateXServer.h"
#include "support/app/QuietFor.h"
#include "model/BoardRefresh.h"

namespace tarnwick::test {
namespace {

using WindowsTest = ShellTest;

// The object names of a menu's entries, top to bottom.
QStringList entryNames(QObject* menu) {
  QStringList out;
  const int count = menu->property("count").toInt();
  for (int i = 0; i < count; ++i) {
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
    out << (entry ? entry->objectName() : QString());
  }
  return out;
}

// The window's menus make their entries when first opened: opens and
// closes each, as a person looking through them would.
// closes each, as a person looking through them would (the Appearance
// submenu from the open View menu).
void openEveryMenu(const std::function<QObject*(const QString&)>& find) {
  auto open = [&](const char* name) {
    QObject* menu = find(QString::fromUtf8(name));
    EXPECT_NE(menu, nullptr) << name;
    if (!menu) return menu;
    QMetaObject::invokeMethod(menu, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); })) << name;
    return menu;
  };
  auto close = [](QObject* menu) {
    if (!menu) return;
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  };
  for (const char* name : {"menu:Tarnwick", "menu:File", "menu:Edit", "menu:View", "menu:Help"}) {
    QObject* menu = open(name);
    if (QString::fromUtf8(name) == "menu:View") close(open("menu:Appearance"));
    close(menu);
  }
}

QStringList actionTexts(QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions()) out << (action->isSeparator() ? QStringLiteral("—") : action->text());
  return out;
}

TEST_F(WindowsTest, WithoutATrayClosingTheWindowQuits) {
  openDatabase();
  TarnwickApp& shell = start();
  QSignalSpy quit(&shell, &TarnwickApp::quitRequested);
  window()->close();
  EXPECT_EQ(quit.count(), 1);

  // A tray that is switched off counts as none.
  shell.preferences()->setMenuBarEnabled(false);
  EXPECT_TRUE(shell.quitsOnClose());
}

TEST_F(WindowsTest, WithATrayClosingHidesAndOpenBringsTheWindowBack) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  task(alpha, "Fix login");
  withTray = true;
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  EXPECT_TRUE(tray.isShown);
  ASSERT_TRUE(model.boardRefresh().loaded());
  ASSERT_FALSE(model.boardRefresh().loaded()->activity.empty());
  const int64_t newest = model.boardRefresh().loaded()->activity.front().id;
  const int appearsBefore = shell.windowLife()->appearCount();

  // The marker moves before the window counts as hidden.
  std::optional<int64_t> markerWhenHidden;
  // Ends the connection with this test body: the window hides once more
  // when the shell is torn down.
  QObject scope;
  QObject::connect(&model, &AppModel::windowVisibleChanged, &scope, [&] {
    if (!model.windowVisible()) markerWhenHidden = model.lastSeenActivityID();
  });
  QSignalSpy quit(&shell, &TarnwickApp::quitRequested);
  window()->close();
  EXPECT_EQ(quit.count(), 0);
  EXPECT_FALSE(window()->isVisible());
  EXPECT_FALSE(model.windowVisible());
  EXPECT_EQ(markerWhenHidden, newest);
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return writer->setting(ActivityMarker::key(alpha)) == std::to_string(newest);
  }));

  // "Open Tarnwick" shows the window again and runs the appear task again.
  QMenu* menu = tray.shownMenu;
  ASSERT_NE(menu, nullptr);
  QAction* open = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == "Open Tarnwick") open = action;
  }
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
  EXPECT_TRUE(window()->isVisible());
  EXPECT_TRUE(model.windowVisible());
  EXPECT_EQ(shell.windowLife()->appearCount(), appearsBefore + 1);

  shell.preferences()->setMenuBarEnabled(false);
  EXPECT_FALSE(tray.isShown);
  EXPECT_TRUE(shell.quitsOnClose());
  shell.preferences()->setMenuBarEnabled(true);
  EXPECT_TRUE(tray.isShown);
  tray.isAvailable = false;
  EXPECT_TRUE(shell.quitsOnClose());
}

TEST_F(WindowsTest, TheTrayMenuListsTasksInProgress) {
  openDatabase();
  withTray = true;
  TarnwickApp& shell = start();
  QMenu* menu = tray.shownMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(actionTexts(menu), (QStringList{"No tasks in progress", "—", "Quick add…",
                                            "Open Tarnwick", "—", "Quit Tarnwick"}));
  EXPECT_FALSE(menu->actions().front()->isEnabled());
  // No key is announced that the exported menu would not take.
  for (const QAction* action : menu->actions()) EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();

  shell.model()->menus().setInProgress({MenuTaskVM{"t1", "TW-45", "Fix login", "Alpha", "#6A717C"},
                                    MenuTaskVM{"t2", "TW-46", "Docs", "Alpha", "xyz"}});
  EXPECT_EQ(actionTexts(menu), (QStringList{QString::fromUtf8("TW-45  \u2068Fix login\u2069"),
                                            QString::fromUtf8("TW-46  \u2068Docs\u2069"), "—", "Quick add…",
                                            "Open Tarnwick", "—", "Quit Tarnwick"}));
  const QImage dot = menu->actions()[0]->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(dot.pixelColor(8, 8), QColor(0x6A, 0x71, 0x7C));
  const QImage fallback = menu->actions()[1]->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(fallback.pixelColor(8, 8).rgb(), TrayMenu::secondaryColor().rgb());

  QSignalSpy quit(&shell, &TarnwickApp::quitRequested);
  menu->actions().back()->trigger();
  EXPECT_EQ(quit.count(), 1);
}

// What the main window holds when it is first exposed: whether the board
// was in and whether the first-run welcome screen was shown.
class FirstExposeWatch : public QObject {
 public:
  explicit FirstExposeWatch(const std::function<AppModel*()>& model) : model_(model) {}
  std::optional<bool> hadBoard;
  std::optional<bool> hadWelcome;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !hadBoard && watched->objectName() == QStringLiteral("mainWindow")) {
      AppModel* model = model_();
      hadBoard = model && model->hasBoard();
      // A loader's old item goes later; one out of the scene is not shown.
      auto* welcome = watched->findChild<QQuickItem*>(QStringLiteral("welcomeView"));
      hadWelcome = welcome && welcome->isVisible() && welcome->parentItem();
    }
    return false;
  }

 private:
  std::function<AppModel*()> model_;
};

// Start-up: the first board is read while the windows load, and the main
// window shows with it, never with the welcome screen of a first start
// flashing by; the settings window is made only when first opened.
TEST_F(WindowsTest, TheWindowShowsWithItsBoardAndTheSettingsWindowIsMadeWhenOpened) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  task(alpha, "Fix login");
  FirstExposeWatch watch([this] { return app ? app->model() : nullptr; });
  qApp->installEventFilter(&watch);
  TarnwickApp& shell = start();
  qApp->removeEventFilter(&watch);
  EXPECT_EQ(watch.hadBoard, std::optional<bool>(true));
  EXPECT_EQ(watch.hadWelcome, std::optional<bool>(false));
  // The appearance waited for that read instead of starting another.
  EXPECT_EQ(shell.windowLife()->appearCount(), 1);
  EXPECT_TRUE(shell.model()->hasBoard());

  auto settingsWindows = [] {
    int count = 0;
    for (QWindow* window : QGuiApplication::allWindows()) {
      if (window->objectName() == QStringLiteral("settingsWindow")) ++count;
    }
    return count;
  };
  EXPECT_EQ(settingsWindows(), 0);
  shell.setSettingsOpen(true);
  ASSERT_NE(shell.settingsWindow(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.settingsWindow()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell.settingsWindow()->isActive(); }, 5000));
  // Closed and opened again: the same window, not a second one.
  shell.setSettingsOpen(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shell.settingsWindow()->isVisible(); }, 10000));
  shell.setSettingsOpen(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.settingsWindow()));
  EXPECT_EQ(settingsWindows(), 1);
  shell.setSettingsOpen(false);
}

TEST_F(WindowsTest, EscapeAndCtrlWCloseTheSettingsWindow) {
  openDatabase();
  TarnwickApp& shell = start();
  QQuickWindow* settings = shell.settingsWindow();
  for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
    shell.setSettingsOpen(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settings->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    QTest::keyClick(settings, key.key(), key.keyboardModifiers());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell.settingsOpen() && !settings->isVisible(); }, 10000))
        << QKeySequence(key).toString().toStdString();
  }
  // Keys the window does not own leave it open.
  shell.setSettingsOpen(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
  settings->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
  QTest::keyClick(settings, Qt::Key_W);
  EXPECT_TRUE(quietFor(100, [&] { return !shell.settingsOpen() || !settings->isVisible(); }));
  shell.setSettingsOpen(false);
}

// Another local user made our folder first: no change signal can be had,
// and the banner says so, not only the log.
TEST_F(WindowsTest, WithoutAPrivateFolderTheBannerSaysLiveUpdatesAreOff) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  const std::filesystem::path taken = std::filesystem::path(runtime) / "tarnwick";
  std::filesystem::remove_all(taken);
  std::filesystem::create_directory(taken);
  ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
  openDatabase();
  TarnwickApp& shell = start();
  const std::string text = shell.bindings()->bannerText().toStdString();
  std::filesystem::remove_all(taken);
  EXPECT_EQ(shell.bindings()->banner().toStdString(), "notice");
  EXPECT_TRUE(text.starts_with("Live updates are off: ")) << text;
  // A passing notice goes first; the lasting one comes back after it.
  shell.model()->notices().show("Saved elsewhere.");
  EXPECT_EQ(shell.bindings()->bannerText().toStdString(), "Saved elsewhere.");
}

TEST_F(WindowsTest, DarkAppearanceTurnsBothWindowsDark) {
  openDatabase();
  TarnwickApp& shell = start();
  const QColor light = window()->color();
  openEveryMenu([this](const QString& name) { return find(name); });
  QObject* dark = find("appearance:dark");
  ASSERT_NE(dark, nullptr);
  QMetaObject::invokeMethod(dark, "triggered");
  EXPECT_EQ(shell.preferences()->appearance(), "dark");
  EXPECT_EQ(QSettings().value("appearance").toString(), "dark");
  EXPECT_TRUE(AppAppearance::instance()->dark());
  EXPECT_NE(window()->color(), light);
  EXPECT_EQ(shell.settingsWindow()->color(), window()->color());
  shell.setSettingsOpen(true);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(shell.settingsWindow()));
  EXPECT_TRUE(find("appearance:dark")->property("marked").toBool());
  EXPECT_FALSE(find("appearance:system")->property("marked").toBool());

  QMetaObject::invokeMethod(find("appearance:system"), "triggered");
  EXPECT_FALSE(AppAppearance::instance()->dark());
  EXPECT_EQ(window()->color(), light);
}

// The folder chooser and the other widget dialogs draw with the application
// palette: it follows the app's appearance, so they are not left light.
TEST_F(WindowsTest, WidgetDialogsFollowTheAppearance) {
  openDatabase();
  TarnwickApp& shell = start();
  shell.preferences()->setAppearance("light");
  QFileDialog lightDialog(nullptr, QStringLiteral("Choose"));
  lightDialog.setOption(QFileDialog::DontUseNativeDialog);
  const QColor lightWindow = lightDialog.palette().color(QPalette::Window);
  EXPECT_EQ(lightWindow, Tones::instance()->bgWindow());
  EXPECT_GT(lightWindow.lightness(), 160);

  shell.preferences()->setAppearance("dark");
  ASSERT_TRUE(AppAppearance::instance()->dark());
  QFileDialog darkDialog(nullptr, QStringLiteral("Choose"));
  darkDialog.setOption(QFileDialog::DontUseNativeDialog);
  const QPalette dark = darkDialog.palette();
  EXPECT_EQ(dark.color(QPalette::Window), Tones::instance()->bgWindow());
  EXPECT_LT(dark.color(QPalette::Window).lightness(), 100);
  EXPECT_GT(dark.color(QPalette::Text).lightness(), 160);
  darkDialog.resize(700, 450);
  darkDialog.grab().save(QStringLiteral(TARNWICK_BUILD_DIR "/folder-chooser-dark.png"));
  // A dialog already made turns with the app.
  EXPECT_TRUE(QTest::qWaitFor([&] { return lightDialog.palette().color(QPalette::Window).lightness() < 100; }));
  shell.preferences()->setAppearance("system");
}

TEST_F(WindowsTest, TheFileAndViewMenusOfferEveryCommandOnceWithItsKey) {
  openDatabase();
  project("Alpha", "TW");
  TarnwickApp& shell = start();
  refreshed();
  QObject* fileMenu = find("menu:File");
  QObject* viewMenu = find("menu:View");
  ASSERT_NE(fileMenu, nullptr);
  ASSERT_NE(viewMenu, nullptr);
  // Opened from the bar, as a person sees them; each makes its entries then.
  for (QObject* menu : {fileMenu, viewMenu}) {
    const QString title = menu->property("title").toString();
    QQuickItem* barEntry = nullptr;
    for (QQuickItem* candidate : item("menuBar")->findChildren<QQuickItem*>()) {
      if (candidate->inherits("QQuickMenuBarItem") && candidate->property("text").toString() == title)
        barEntry = candidate;
    }
    ASSERT_NE(barEntry, nullptr) << title.toStdString();
    const QPointF centre = barEntry->mapToScene(QPointF(barEntry->width() / 2, barEntry->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); })) << title.toStdString();
    shoot(title.toLower() + "-menu");
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); })) << title.toStdString();
  }

  // Kept once made.
  for (CommandID id : CommandIDs::all()) {
    const QString name = "command:" + QString::fromUtf8(CommandIDs::raw(id).data());
    const QList<QObject*> entries = window()->findChildren<QObject*>(name);
    ASSERT_EQ(entries.size(), 1) << name.toStdString();
    EXPECT_EQ(entries[0]->property("text").toString(), CommandRegistry::all().at(id).title) << name.toStdString();
    EXPECT_EQ(entries[0]->property("hint").toString(), CommandRegistry::hint(id)) << name.toStdString();
  }
  EXPECT_EQ(find("command:search")->property("hint").toString(), "Ctrl+K");
  EXPECT_EQ(entryNames(fileMenu), (QStringList{"command:newProject", "command:copyProjectPath"}));
  EXPECT_EQ(entryNames(viewMenu).mid(2),
            (QStringList{"command:board", "command:list", "command:plans", "command:bugs", "command:toggleInspector",
                         "command:backlog", "separator", "command:back", "command:markDone", "command:moveLeft",
                         "command:moveRight", "separator", "command:newTask", "command:newBug", "command:copyPrompt",
                         "command:search"}));

  // The keys act through the same table as the entries.
  window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(shell.model()->navigation().currentTab(), BoardTab::list);
  QTest::keyClick(window(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(shell.model()->navigation().createSheet(), AppModel::CreateKind::bug);
  shell.model()->navigation().setCreateSheet(std::nullopt);
  // Choosing the entry does what its key does.
  QObject* search = find("command:search")->property("action").value<QObject*>();
  ASSERT_NE(search, nullptr);
  QMetaObject::invokeMethod(search, "trigger");
  EXPECT_TRUE(shell.model()->paletteOpen());
}

// The first frame shows the bar's titles only; the keys its entries carry
// work before any menu was opened.
TEST_F(WindowsTest, TheMenusKeysWorkBeforeAnyMenuIsOpened) {
  openDatabase();
  project("Alpha", "TW");
  TarnwickApp& shell = start();
  refreshed();
  QObject* fileMenu = find("menu:File");
  QObject* viewMenu = find("menu:View");
  ASSERT_NE(fileMenu, nullptr);
  ASSERT_NE(viewMenu, nullptr);
  EXPECT_EQ(fileMenu->property("count").toInt(), 0);
  // The Appearance submenu and the divider under it.
  EXPECT_EQ(viewMenu->property("count").toInt(), 2);

  window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  // A command table's key, the application menu's and the Edit menu's.
  QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell.model()->navigation().currentTab() == BoardTab::list; }));
  shell.undoStack()->push(new QUndoCommand(QStringLiteral("Nothing")));
  QTest::keySequence(window(), QKeySequence::Undo);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell.undoStack()->canRedo(); }));
  QTest::keyClick(window(), Qt::Key_Comma, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shell.settingsOpen(); }));
  shell.setSettingsOpen(false);
  EXPECT_EQ(fileMenu->property("count").toInt(), 0);

  // Opened, a menu shows every entry at once.
  QMetaObject::invokeMethod(viewMenu, "open");
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewMenu->property("opened").toBool(); }));
  EXPECT_EQ(entryNames(viewMenu).size(), 18);
  EXPECT_EQ(entryNames(viewMenu).last(), "command:search");
  QMetaObject::invokeMethod(viewMenu, "close");
}

TEST_F(WindowsTest, QuitUndoAndRedoAnswerThePlatformsOwnKeys) {
  openDatabase();
  project("Alpha", "TW");
  start();
  refreshed();
  // Each entry carries the platform's standard key, so it answers every
  // binding the platform gives it, not one spelled-out sequence.
  const std::pair<const char*, QKeySequence::StandardKey> cases[] = {
      {"command:quit", QKeySequence::Quit}, {"command:undo", QKeySequence::Undo}, {"command:redo", QKeySequence::Redo}};
  for (const auto& [name, key] : cases) {
    QObject* entry = find(name);
    ASSERT_NE(entry, nullptr) << name;
    const QVariant shortcut = entry->property("shortcut");
    ASSERT_TRUE(shortcut.isValid()) << name;
    EXPECT_NE(shortcut.typeId(), QMetaType::QString) << name;
    EXPECT_EQ(shortcut.toInt(), int(key)) << name;
  }
}

// Every entry of the window's menus that shows a key: typing the key as the
// hint reads does what the entry does. An entry that shows a key and is not
// in this table fails, so no key is shown without its proof. The platform
// decides some keys (Quit has none offscreen, Ctrl+Q on X11): an entry that
// shows none has nothing to prove there, so the table runs on both.
class MenuKeysTest : public ShellTest {
 protected:
  void everyShownKeyWorks();
};

void MenuKeysTest::everyShownKeyWorks() {
  openDatabase();
  const std::string alpha = writer->createProject("Alpha", folder.path().string(), "TW", "human").project.id;
  const std::string fix = task(alpha, "Fix login");
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  Navigation& navigation = model.navigation();
  QSignalSpy quit(&shell, &TarnwickApp::quitRequested);
  auto status = [&] { return storedTask(fix)->status; };
  // Stored, and shown on the open task's page.
  auto showsStatus = [&](TaskStatus wanted) {
    return status() == wanted && navigation.openDetail() && navigation.openDetail()->status == wanted;
  };
  auto openFix = [&] {
    model.openTask(QString::fromStdString(fix));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigation.openDetail().has_value(); }));
  };

  // What each entry's key must do: set up, then the proof it was done.
  struct Case {
    QString entry;
    std::function<void()> before;
    std::function<bool()> done;
  };
  const std::vector<Case> cases{
      {"command:list", [] {}, [&] { return navigation.currentTab() == BoardTab::list; }},
      {"command:plans", [] {}, [&] { return navigation.currentTab() == BoardTab::plans; }},
      {"command:bugs", [] {}, [&] { return navigation.currentTab() == BoardTab::bugs; }},
      {"command:board", [] {}, [&] { return navigation.currentTab() == BoardTab::board; }},
      {"command:toggleInspector", [&] { navigation.setInspectorVisible(true); },
       [&] { return !navigation.inspectorVisible(); }},
      {"command:backlog", [&] { navigation.setBacklogOpen(false); }, [&] { return navigation.backlogOpen(); }},
      {"command:newTask", [] {}, [&] { return navigation.createSheet() == AppModel::CreateKind::task; }},
      {"command:newBug", [&] { navigation.setCreateSheet(std::nullopt); },
       [&] { return navigation.createSheet() == AppModel::CreateKind::bug; }},
      {"command:search", [&] { navigation.setCreateSheet(std::nullopt); }, [&] { return model.palette().isOpen(); }},
      {"command:newProject", [&] { model.palette().setOpen(false); }, [&] { return chooser.titles.size() == 1; }},
      {"command:copyProjectPath", [&] { pasteboard.setPlainText({}); },
       [&] { return pasteboard.plainText() == QString::fromStdString(folder.path().string()); }},
      {"command:copyPrompt",
       [&] {
         pasteboard.setPlainText({});
         openFix();
       },
       [&] { return pasteboard.plainText().contains(QStringLiteral("Fix login")); }},
      // A move is written, then offered to undo; each step waits for the
      // open page to show it too.
      {"command:moveRight", [] {},
       [&] { return showsStatus(TaskStatus::inProgress) && shell.undoStack()->canUndo(); }},
      {"command:undo", [] {}, [&] { return showsStatus(TaskStatus::todo) && shell.undoStack()->canRedo(); }},
      {"command:redo", [] {}, [&] { return showsStatus(TaskStatus::inProgress) && shell.undoStack()->canUndo(); }},
      {"command:moveLeft", [] {}, [&] { return showsStatus(TaskStatus::todo); }},
      {"command:markDone", [] {}, [&] { return status() == TaskStatus::done; }},
      {"command:back", [] {}, [&] { return !navigation.openTaskID().has_value(); }},
      {"command:settings", [] {}, [&] { return shell.settingsOpen(); }},
      {"command:quit",
       [&] {
         shell.setSettingsOpen(false);
         shell.settingsWindow()->close();
       },
       [&] { return quit.count() == 1; }},
  };

  // The keys the menus show, by entry: the command table's entries carry
  // their own name, the application menu's entries their action's.
  openEveryMenu([this](const QString& name) { return find(name); });
  std::map<QString, QString> shown;
  for (QObject* entry : window()->findChildren<QObject*>()) {
    if (!entry->inherits("QQuickMenuItem")) continue;
    const QString hint = entry->property("hint").toString();
    if (hint.isEmpty()) continue;
    QString name = entry->objectName();
    if (!name.startsWith(QStringLiteral("command:"))) {
      const QObject* action = entry->property("action").value<QObject*>();
      name = action ? action->objectName() : name;
    }
    shown[name] = hint;
  }
  std::set<QString> inTable;
  for (const Case& c : cases) inTable.insert(c.entry);
  for (const auto& [name, hint] : shown) {
    EXPECT_TRUE(inTable.count(name)) << name.toStdString() << " shows " << hint.toStdString();
  }
  EXPECT_GE(shown.size(), 18u) << "the command table's sixteen, Settings and Undo at least";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    c.before();
    if (!shown.count(c.entry)) continue;
    window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    const QKeySequence key = QKeySequence::fromString(shown[c.entry], QKeySequence::NativeText);
    ASSERT_EQ(key.count(), 1) << shown[c.entry].toStdString();
    QTest::keySequence(window(), key);
    EXPECT_TRUE(QTest::qWaitFor(c.done, 5000)) << shown[c.entry].toStdString();
  }
}

TEST_F(MenuKeysTest, EveryKeyAMenuShowsDoesWhatItsEntryDoes) { everyShownKeyWorks(); }

TEST_F(MenuKeysTest, EveryKeyAMenuShowsDoesWhatItsEntryDoesOnX11) {
  if (!PrivateXServer::wanted()) GTEST_SKIP() << "the X11 run (TARNWICK_TEST_X11) checks the X11 keys";
  everyShownKeyWorks();
}

// Keys pressed on an open task faster than its page reloads: each starts
// from what the one before it left, not from the page still shown.
TEST_F(MenuKeysTest, KeysPressedBackToBackOnAnOpenTaskEachStartFromTheLastOne) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string fix = task(alpha, "Fix login");
  TarnwickApp& shell = start();
  refreshed();
  AppModel& model = *shell.model();
  Navigation& navigation = model.navigation();
  QUndoStack& undo = *shell.undoStack();
  auto stored = [&] { return storedTask(fix)->status; };
  auto shown = [&] { return navigation.openDetail() ? std::optional(navigation.openDetail()->status) : std::nullopt; };
  // Each status change written leaves one activity row.
  auto changes = [&] {
    return database->read([&](SQLite::Database& db) {
      SQLite::Statement count(db, "SELECT COUNT(*) FROM activity WHERE entity_id = ?");
      count.bind(1, fix);
      count.executeStep();
      return count.getColumn(0).getInt();
    });
  };

  enum Key { right, left, undoKey, redoKey, done };
  struct Case {
    const char* keys;
    std::vector<Key> pressed;
    TaskStatus after;
    int written;    // status changes stored
    int undoIndex;  // the steps left to undo
  };
  const std::vector<Case> cases{
      {"right right", {right, right}, TaskStatus::inReview, 2, 2},
      {"right right right right", {right, right, right, right}, TaskStatus::done, 3, 3},
      {"right right left", {right, right, left}, TaskStatus::inProgress, 3, 3},
      {"right undo", {right, undoKey}, TaskStatus::todo, 2, 0},
      {"right right undo", {right, right, undoKey}, TaskStatus::inProgress, 3, 1},
      {"right right undo undo", {right, right, undoKey, undoKey}, TaskStatus::todo, 4, 0},
      {"right undo redo", {right, undoKey, redoKey}, TaskStatus::inProgress, 3, 1},
      {"right undo right", {right, undoKey, right}, TaskStatus::inProgress, 3, 1},
      {"right right mark done", {right, right, done}, TaskStatus::done, 3, 2},
  };
  window()->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // From Todo with nothing to undo, the task's page open and showing it.
    TaskUpdate back;
    back.status = TaskStatus::todo;
    writer->updateTask(fix, back, "human");
    undo.clear();
    model.openTask(QString::fromStdString(fix));
    model.boardRefresh().refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == TaskStatus::todo; }));
    const int before = changes();

    for (Key key : c.pressed) {
      switch (key) {
        case right: QTest::keyClick(window(), Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier); break;
        case left: QTest::keyClick(window(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier); break;
        case undoKey: QTest::keySequence(window(), QKeySequence(QKeySequence::Undo)); break;
        case redoKey: QTest::keySequence(window(), QKeySequence(QKeySequence::Redo)); break;
        case done: QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier); break;
      }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes() - before >= c.written && stored() == c.after; }, 5000))
        << changes() - before << " changes, now " << displayName(stored()) << ", not " << c.written << " to "
        << displayName(c.after);
    EXPECT_EQ(undo.index(), c.undoIndex);
    // Nothing queued behind them moves the task on.
    EXPECT_TRUE(quietFor(300, [&] { return changes() - before != c.written || stored() != c.after; }))
        << changes() - before << " changes, now " << displayName(stored());
    if (navigation.openTaskID()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == c.after; })) << "the page shows another status";
    }
  }
}

TEST_F(WindowsTest, ActivationPurgesTasksTrashedLongAgo) {
  openDatabase();
  const std::string alpha = project("Alpha", "TW");
  const std::string old = task(alpha, "Old");
  const std::string recent = task(alpha, "Recent");
  writer->softDeleteTask(old, "human");
  writer->softDeleteTask(recent, "human");
  database->write([&](SQLite::Database& db) {
    SQLite::Statement age(db, "UPDATE tasks SET deleted_at = '2020-01-01T00:00:00.000Z' WHERE id = ?");
    age.bind(1, old);
    age.exec();
  });
  // Only outside a test runner do the schedules run.
  auto environment = application.environment();
  environment.erase("XCTestConfigurationFilePath");
  application.setEnvironment(environment);
  start();
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !storedTask(old).has_value(); }));
  EXPECT_TRUE(storedTask(recent).has_value());
}

TEST_F(WindowsTest, InCaptureModeTheWindowHandlersDoNothing) {
  openDatabase();
  project("Alpha", "TW");
  CaptureConfig capture;
  capture.scene = "board-hero";
  TarnwickApp& shell = start(capture);
  EXPECT_FALSE(shell.model()->windowVisible());
  EXPECT_EQ(shell.windowLife()->appearCount(), 0);
  window()->hide();
  window()->show();
  EXPECT_FALSE(shell.model()->windowVisible());
  EXPECT_EQ(shell.windowLife()->appearCount(), 0);
  EXPECT_TRUE(AppAppearance::instance()->dark());
}

}  // namespace
}  // namespace tarnwick::test
