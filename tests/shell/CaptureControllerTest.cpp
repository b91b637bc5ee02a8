// Quick capture over a real database: the quick-add panel the hot keys and
// the tray open, what it preselects and shows, what saving writes, and the
// screenshot-to-bug flow with a stand-in capture tool. The X11 cases press
// the real keys on the program's own X server.
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>

#include "data/RecordFetch.h"
#include "model/GlobalShortcut.h"
#include "platform/XcbGlobalHotKeys.h"
#include "shell/CaptureController.h"
#include "model/settings/Preferences.h"
#include "QuickAddForm.h"
#include "shell/ShellFixture.h"
#include "shell/TrayMenu.h"
#include "support/app/PrivateXServer.h"
#include "model/MenuLists.h"
#include "model/ProjectEdits.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// One row of the tasks table as saved() reads it. A NULL severity arrives as "", so the field
// alone cannot tell the two apart.
struct SavedItem {
  std::string id;
  std::string kind;
  std::string status;
  int64_t priority = 0;
  std::string type;
  std::string severity;
  std::string projectId;
};

// Encodes a real PNG in memory, so that a test can follow a picture of known size through
// decoding, display and storage.
QByteArray pngOfSize(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor("#3d7bd9"));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Drives the panel through the running app. Opening a panel replaces the one before it, so panel()
// and form() ask the controller afresh on each call, and a pointer kept across an open may be
// stale.
class CaptureControllerTest : public ShellTest {
 protected:
  // Dereferences app, so start() must have run first.
  CaptureController& capture() { return *app->capture(); }
  QQuickView* panel() { return capture().panel(); }
  QuickAddForm* form() { return capture().form(); }

  // Searched through the item tree: a Repeater's items have no QObject parent.
  static QQuickItem* findItem(QQuickItem* root, const QString& name) {
    // A missing root counts as not found, which lets panelItem pass on a rootObject() that is
    // null. The search goes depth first and returns the first match.
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
      if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
  }
  QQuickItem* panelItem(const QString& name) { return panel() ? findItem(panel()->rootObject(), name) : nullptr; }
  QString panelText(const QString& name) {
    QQuickItem* found = panelItem(name);
    // The marker keeps a missing item from passing a comparison with the empty string, which
    // several checks here expect.
    return found ? found->property("text").toString() : QString("<missing " + name + ">");
  }
  // Shows a panel and waits until it can take keys.
  void open(AppModel::CreateKind kind, const QImage& image = QImage()) {
    // The panel has to exist as soon as the call returns. Only its exposure and activation are
    // waited for, because keys sent to an inactive window may not reach the title field.
    capture().showQuickAdd(kind, image);
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
  }
  // QTest types into widgets only; a window takes its keys one by one.
  static void type(QWindow* window, const QString& text) {
    // toLatin1 turns a character outside Latin-1 into 0, so the texts typed here must stay within
    // that set.
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
  }
  void typeAndReturn(const QString& title) {
    type(panel(), title);
    QTest::keyClick(panel(), Qt::Key_Return);
  }

  // Looks a row up by its exact title and returns the first match, so a test needs a title of its
  // own for each item it saves.
  std::optional<SavedItem> saved(const std::string& title) {
    return database->read([&](SQLite::Database& db) -> std::optional<SavedItem> {
      SQLite::Statement query(db,
                              "SELECT id, kind, status, priority, type, COALESCE(severity, ''), project_id "
                              "FROM tasks WHERE title = ?");
      query.bind(1, title);
      if (!query.executeStep()) return std::nullopt;
      return SavedItem{query.getColumn(0).getString(), query.getColumn(1).getString(),
                       query.getColumn(2).getString(), query.getColumn(3).getInt64(),
                       query.getColumn(4).getString(), query.getColumn(5).getString(),
                       query.getColumn(6).getString()};
    });
  }
  std::optional<SavedItem> waitForSaved(const std::string& title) {
    std::optional<SavedItem> item;
    // The assignment inside the condition keeps the row that ended the wait. On a timeout the
    // expectation fails and the result is empty, so callers check it before reading fields.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (item = saved(title)).has_value(); }, 10000)) << title;
    return item;
  }
  std::vector<std::string> attachmentFiles(const std::string& taskId) {
    return database->read([&](SQLite::Database& db) {
      std::vector<std::string> files;
      SQLite::Statement query(db, "SELECT file_name FROM attachments WHERE task_id = ?");
      query.bind(1, taskId);
      while (query.executeStep()) files.push_back(query.getColumn(0).getString());
      return files;
    });
  }

  // <build>/shell-shots/<name>.png in light and <name>-dark.png in dark.
  void shootPanel(const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots");
    QDir().mkpath(dir);
    for (const char* scheme : {"light", "dark"}) {
      // The switch of scheme has to settle before the grab, or the picture could mix both looks.
      // The loop leaves the app in dark, hence the return to "system" at the end.
      app->preferences()->setAppearance(scheme);
      EXPECT_TRUE(waitForStillScene(window()));
      const QString suffix = QString(scheme) == "dark" ? "-dark" : "";
      panel()->grabWindow().save(dir + "/" + name + suffix + ".png");
    }
    app->preferences()->setAppearance("system");
  }
};

TEST_F(CaptureControllerTest, OnePanelAtATimeSizedForItsContent) {
  openDatabase();
  project("Tarnwick", "TW");
  start();
  refreshed();

  open(AppModel::CreateKind::task);
  // A QPointer turns null when its window is deleted, so the test can watch the old panel go
  // without touching freed memory.
  QPointer<QQuickView> first = panel();
  type(first, "typed before");
  emit app->trayMenu()->quickAddRequested();  // the tray's "Quick add…"
  QQuickView* second = panel();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  // Right after the replacement the old panel may still exist, but it must not be visible; its
  // deletion is waited for separately below.
  EXPECT_TRUE(!first || !first->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000));
  // Counting the windows by name also catches a panel that the controller no longer points to.
  int panels = 0;
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->objectName() == "quickAddPanel") ++panels;
  EXPECT_EQ(panels, 1);

  EXPECT_EQ(second->objectName(), "quickAddPanel");
  EXPECT_EQ(second->title(), "");
  EXPECT_TRUE(second->flags().testFlag(Qt::Tool));
  EXPECT_TRUE(second->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(second->size(), QSize(440, 150));
  const QRect available = second->screen()->availableGeometry();
  // Halving odd sizes to find a centre can shift it by one pixel on each axis, which makes a
  // distance of up to 2.
  EXPECT_LE((second->geometry().center() - available.center()).manhattanLength(), 2);
  EXPECT_EQ(form()->kind(), 0);
  // The text typed into the first panel must not carry over into its replacement.
  EXPECT_EQ(form()->title(), "");
  EXPECT_EQ(panelText("quickAddTitle"), "");
  EXPECT_FALSE(panelItem("quickAddPreview")->isVisible());
  shootPanel("quickadd-task");

  open(AppModel::CreateKind::bug, QImage::fromData(pngOfSize({640, 400})));
  EXPECT_EQ(panel()->size(), QSize(440, 360));
  EXPECT_EQ(form()->kind(), 1);
  QQuickItem* image = panelItem("quickAddImage");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(panelItem("quickAddPreview")->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return image->property("status").toInt() == 1; }, 10000));  // Image.Ready
  // The picture is measured only once it is loaded. At the full height of 180, the ratio 640:400 =
  // 1.6 gives a width of 288.
  EXPECT_LE(image->height(), 180);
  EXPECT_NEAR(image->width() / image->height(), 640.0 / 400.0, 0.02);
  shootPanel("quickadd-bug");

  // Closing one the person closed already is harmless.
  panel()->close();
  open(AppModel::CreateKind::task);
  // Without a picture the height falls back from 360 to 150.
  EXPECT_EQ(panel()->size(), QSize(440, 150));
}

TEST_F(CaptureControllerTest, PreselectsTheLastQuickAddProjectElseTheFirstElseNone) {
  struct Case {
    const char* name;
    int projects;
    int recorded;  // index of the recorded project, -1 for none
  };
  for (const Case& c : {Case{"recorded, not first", 2, 1}, Case{"nothing recorded", 2, -1}, Case{"no project", 0, -1}}) {
    SCOPED_TRACE(c.name);
    // The app goes first, then the writer, then the database, so that nothing still uses the
    // support folder when it is removed. Each case then starts on an empty one.
    app.reset();
    writer.reset();
    database.reset();
    std::filesystem::remove_all(folder / "support");
    std::filesystem::create_directories(folder / "support");
    openDatabase();
    std::vector<std::string> ids;
    for (int i = 0; i < c.projects; ++i) ids.push_back(project(i == 0 ? "Alpha" : "Beta", i == 0 ? "AL" : "BE"));
    // The record is written before start(), as if an earlier session had left it.
    if (c.recorded >= 0) writer->setSetting("quickadd.last_project", ids[c.recorded]);
    start();
    refreshed();
    // The picker offers the projects of the menu list, which a refresh of its
    // own brings in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app->model()->menus().projects().size() == static_cast<size_t>(c.projects); }, 10000));

    open(AppModel::CreateKind::task);
    const auto& menu = app->model()->menus().projects();
    if (c.recorded >= 0) {
      ASSERT_EQ(menu.size(), 2u);
      // Guards the case itself: if the recorded project came first in the menu, picking the first
      // one would pass as well.
      EXPECT_NE(menu.front().id, ids[c.recorded]);
      EXPECT_EQ(form()->projectID().toStdString(), ids[c.recorded]);
      EXPECT_EQ(panelItem("projectPicker")->property("currentIndex").toInt(), 1);
    } else if (c.projects > 0) {
      EXPECT_EQ(form()->projectID().toStdString(), menu.front().id);
      EXPECT_EQ(panelItem("projectPicker")->property("currentIndex").toInt(), 0);
      EXPECT_EQ(panelText("quickAddHint"), "Parked in Backlog");
    } else {
      EXPECT_EQ(form()->projectID(), "");
      EXPECT_EQ(panelText("quickAddHint"), "Create a project in Tarnwick first.");
      // Both ways to add are tried, Return and a click on the button, before the check that
      // neither saved anything or closed the panel.
      typeAndReturn("Nowhere to go");
      QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier,
                        panelItem("quickAddButton")->mapToScene({10, 10}).toPoint());
      // The condition lists what must not happen, and it has to stay false for the whole 200 ms.
      EXPECT_TRUE(quietFor(200, [&] { return !panel() || !panel()->isVisible() || saved("Nowhere to go"); }));
      ASSERT_NE(panel(), nullptr) << "Add does nothing without a project";
      EXPECT_TRUE(panel()->isVisible());
      EXPECT_FALSE(saved("Nowhere to go"));
    }
  }
}

TEST_F(CaptureControllerTest, TheKindSetsPlaceholderAndHint) {
  openDatabase();
  project("Tarnwick", "TW");
  start();
  refreshed();
  open(AppModel::CreateKind::task);
  QQuickItem* picker = panelItem("kindPicker");
  ASSERT_NE(picker, nullptr);
  auto clickSegment = [&](int index) {
    QQuickItem* segment = findItem(picker, "segment" + QString::number(index));
    ASSERT_NE(segment, nullptr);
    // The click goes to the segment's centre, mapped to scene coordinates because the event is
    // sent to the window and not to the item.
    QTest::mouseClick(panel(), Qt::LeftButton, Qt::NoModifier,
                      segment->mapToScene({segment->width() / 2, segment->height() / 2}).toPoint());
  };
  struct Step {
    int segment;
    const char* placeholder;
    const char* hint;
  };
  // Bug comes first because the panel opens on task: clicking Task first would change nothing and
  // prove nothing. The second step shows that the texts come back.
  for (const Step& step : {Step{1, "Bug title", ""}, Step{0, "Task title", "Parked in Backlog"}}) {
    clickSegment(step.segment);
    EXPECT_EQ(form()->kind(), step.segment);
    EXPECT_EQ(panelItem("quickAddTitle")->property("placeholderText").toString(), step.placeholder);
    EXPECT_EQ(form()->hint(), step.hint);
    EXPECT_EQ(panelItem("quickAddHint")->isVisible(), QString(step.hint) != "");
  }
}

TEST_F(CaptureControllerTest, ReturnSavesABacklogTaskAndClosesAtOnce) {
  openDatabase();
  project("Alpha", "AL");
  const std::string beta = project("Beta", "BE");
  start();
  refreshed();
  open(AppModel::CreateKind::task);
  // Overrides the preselected project, so finding Beta in the saved row shows that the form's
  // choice was used and not the default.
  form()->setProjectID(QString::fromStdString(beta));

  typeAndReturn("   ");
  EXPECT_TRUE(quietFor(100, [&] { return !panel() || !panel()->isVisible(); }));
  ASSERT_NE(panel(), nullptr) << "a blank title keeps the panel";
  EXPECT_TRUE(panel()->isVisible());

  // Selects the blanks left in the field so that the new title replaces them. The title typed next
  // has spaces at both ends, and the row is looked up without them.
  QTest::keyClick(panel(), Qt::Key_A, Qt::ControlModifier);
  typeAndReturn("  Write docs ");
  EXPECT_EQ(panel(), nullptr) << "closes at once, before the write";
  const auto item = waitForSaved("Write docs");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->projectId, beta);
  EXPECT_EQ(item->kind, "task");
  EXPECT_EQ(item->status, "backlog");
  // Priority and type are not set anywhere in this test, so these are the values quick add gives
  // by itself.
  EXPECT_EQ(item->priority, 2);
  EXPECT_EQ(item->type, "feature");
  EXPECT_TRUE(attachmentFiles(item->id).empty());
  // This setting has a wait of its own, as it need not be there yet when the task row is.
  EXPECT_TRUE(QTest::qWaitFor([&] { return writer->setting("quickadd.last_project") == beta; }, 5000));
}

TEST_F(CaptureControllerTest, AScreenshotBecomesABugWithItsPicture) {
  openDatabase();
  const std::string projectId = project("Tarnwick", "TW");
  start();
  refreshed();
  ASSERT_TRUE(hotKeys.press(GlobalShortcut::screenshotBug));  // nothing captured: nothing opens
  // The count shows that the key press reached the capture tool. Without it, the quiet wait below
  // could pass simply because nothing had happened yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screenshots.captures == 1; }));
  EXPECT_TRUE(quietFor(100, [&] { return panel() != nullptr; }));
  // Bytes that do not decode as an image must be treated like a capture that brought nothing.
  screenshots.nextImage = QByteArray("not a picture");
  ASSERT_TRUE(hotKeys.press(GlobalShortcut::screenshotBug));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screenshots.captures == 2; }));
  EXPECT_TRUE(quietFor(100, [&] { return panel() != nullptr; }));

  // A cancelled capture leaves an open panel as it was.
  open(AppModel::CreateKind::task);
  // Kept only to be compared: the same address means the panel was left alone, another one means
  // it was replaced. It is not dereferenced, since the window may be gone by then.
  QQuickView* taskPanel = panel();
  screenshots.nextImage.reset();
  ASSERT_TRUE(hotKeys.press(GlobalShortcut::screenshotBug));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screenshots.captures == 3; }));
  EXPECT_TRUE(quietFor(100, [&] { return panel() != taskPanel; }));

  screenshots.nextImage = pngOfSize({320, 200});
  ASSERT_TRUE(hotKeys.press(GlobalShortcut::screenshotBug));
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel() != taskPanel; }, 5000));
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
  EXPECT_EQ(form()->kind(), 1);
  EXPECT_EQ(panel()->size(), QSize(440, 360));
  typeAndReturn("Crash");
  EXPECT_EQ(panel(), nullptr);

  const auto bug = waitForSaved("Crash");
  ASSERT_TRUE(bug);
  EXPECT_EQ(bug->projectId, projectId);
  EXPECT_EQ(bug->kind, "bug");
  EXPECT_EQ(bug->status, "todo");
  EXPECT_EQ(bug->severity, "medium");
  std::vector<std::string> files;
  // The attachment's row may follow the bug's row, so it is waited for separately. The assignment
  // keeps the list that ended the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(files = attachmentFiles(bug->id)).empty(); }, 10000));
  ASSERT_EQ(files.size(), 1u);
  // The stored name is a UUID, 8-4-4-4-12 hexadecimal digits, followed by ".png".
  EXPECT_TRUE(QRegularExpression("^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}\\.png$")
                  .match(QString::fromStdString(files[0]))
                  .hasMatch())
      << files[0];
  // Files lie in a folder named by the task's id. Reading this one back as an image of 320 by 200
  // ties it to the captured picture.
  const auto stored = folder / "support" / "attachments" / bug->id / files[0];
  EXPECT_EQ(QImage(QString::fromStdString(stored.string())).size(), QSize(320, 200));
}

TEST_F(CaptureControllerTest, HotKeysFollowThePreferences) {
  openDatabase();
  start();
  struct Case {
    const char* name;
    // An empty optional means that nothing is stored and the default applies. A stored empty
    // string means that the binding was cleared, so no key may be registered.
    std::optional<QString> storedQuickAdd;
    std::optional<QString> storedScreenshotBug;
    QKeySequence quickAdd;
    QKeySequence screenshotBug;
  };
  const Case cases[] = {
      {"defaults", std::nullopt, std::nullopt, QKeySequence("Ctrl+Alt+Space"), QKeySequence("Ctrl+Alt+Shift+4")},
      {"rebound and cleared", QString("Ctrl+Alt+K"), QString(""), QKeySequence("Ctrl+Alt+K"), QKeySequence()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSettings settings;
    for (const auto& [name, stored] : {std::pair{GlobalShortcut::quickAdd, c.storedQuickAdd},
                                       std::pair{GlobalShortcut::screenshotBug, c.storedScreenshotBug}}) {
      if (stored) {
        settings.setValue(name, *stored);
      } else {
        // Removing the key restores the "nothing stored" state, whatever was written under that
        // name before.
        settings.remove(name);
      }
    }
    settings.sync();
    capture().reloadHotKeys();
    EXPECT_EQ(hotKeys.keys(GlobalShortcut::quickAdd), c.quickAdd);
    EXPECT_EQ(hotKeys.keys(GlobalShortcut::screenshotBug), c.screenshotBug);
    EXPECT_EQ(capture().registered(GlobalShortcut::screenshotBug), !c.screenshotBug.isEmpty());
  }
  ASSERT_TRUE(hotKeys.press(GlobalShortcut::quickAdd));
  EXPECT_NE(panel(), nullptr);
}

TEST_F(CaptureControllerTest, ABindingStoredFromTheSettingsIsGrabbedAtOnce) {
  openDatabase();
  start();
  app->preferences()->setHotKey(GlobalShortcut::quickAdd, "Ctrl+Shift+K");
  // There is no reloadHotKeys() call here: storing the preference has to reach the key service by
  // itself, before setHotKey returns.
  EXPECT_EQ(hotKeys.keys(GlobalShortcut::quickAdd), QKeySequence("Ctrl+Shift+K"));
  app->preferences()->setHotKey(GlobalShortcut::quickAdd, "");
  EXPECT_FALSE(capture().registered(GlobalShortcut::quickAdd));
  // Changing one binding twice must leave the other on its default.
  EXPECT_EQ(hotKeys.keys(GlobalShortcut::screenshotBug), QKeySequence("Ctrl+Alt+Shift+4"));
}

TEST_F(CaptureControllerTest, OutsideX11TheRealHotKeysRegisterNothingAndNothingFails) {
  if (PrivateXServer::wanted()) GTEST_SKIP() << "the offscreen run's case";
  XcbGlobalHotKeys real;
  // Has to be set before start(), so that the app is built on the real service in place of the
  // fixture's own.
  hotKeyService = &real;
  start();
  EXPECT_FALSE(capture().registered(GlobalShortcut::quickAdd));
  EXPECT_FALSE(capture().registered(GlobalShortcut::screenshotBug));
  capture().reloadHotKeys();
  // The service is a local and dies when this body ends, before the fixture's members do, so the
  // app that uses it has to go first.
  app.reset();
}

// The real keys on the program's own X server.
class CaptureControllerX11 : public CaptureControllerTest {
 protected:
  void SetUp() override {
    if (!PrivateXServer::wanted()) GTEST_SKIP() << "runs on a private X server (TARNWICK_TEST_X11)";
    // Made here rather than with the fixture, so that a skipped test never creates the real key
    // service.
    hotKeyService = &realKeys.emplace();
  }
  // realKeys belongs to the derived class and is destroyed before the base class's app, so the app
  // is dropped here while the service still exists. After a skip there is no app and this does
  // nothing.
  void TearDown() override { app.reset(); }
  static void xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start("xdotool", arguments);
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  // Presses `keys` and reports whether a panel opened within `withinMs`: a
  // wait for a panel that must open stays long for a loaded machine; one for
  // a panel that must not only needs the time it would have taken.
  bool opens(QSignalSpy& shown, const QString& keys, int withinMs = 10000) {
    // Taken before the press, so panels opened earlier do not count.
    const qsizetype before = shown.count();
    xdotool({"key", keys});
    return QTest::qWaitFor([&] { return shown.count() > before; }, withinMs);
  }
  std::optional<XcbGlobalHotKeys> realKeys;
};

TEST_F(CaptureControllerX11, TheQuickAddKeysOpenThePanel) {
  openDatabase();
  project("Tarnwick", "TW");
  start();
  refreshed();
  ASSERT_TRUE(capture().registered(GlobalShortcut::quickAdd));
  QSignalSpy shown(&capture(), &CaptureController::panelShown);

  ASSERT_TRUE(opens(shown, "ctrl+alt+space"));
  QWindow* shownPanel = nullptr;
  // Only a visible panel is accepted, as a replaced one can linger hidden until it is deleted.
  for (QWindow* window : QGuiApplication::topLevelWindows())
    if (window->objectName() == "quickAddPanel" && window->isVisible()) shownPanel = window;
  ASSERT_NE(shownPanel, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(shownPanel));

  // X11 reports Num Lock as a modifier, and a key grab matches modifiers exactly, so the shortcut
  // has to be grabbed for that state too. The second press turns the lock off again for the steps
  // that follow.
  xdotool({"key", "Num_Lock"});
  EXPECT_TRUE(opens(shown, "ctrl+alt+space")) << "with Num Lock on";
  xdotool({"key", "Num_Lock"});

  // Held for a second: one panel, on release.
  const qsizetype before = shown.count();
  xdotool({"keydown", "ctrl+alt+space"});
  // A second is long enough for auto-repeat to send further presses, none of which may open a
  // panel.
  EXPECT_TRUE(quietFor(1000, [&] { return shown.count() != before; })) << "opens while held";
  xdotool({"keyup", "ctrl+alt+space"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown.count() > before; }, 10000));
  // The count must stay at exactly one more than before, which would catch a second panel opened
  // by repeated presses.
  EXPECT_TRUE(quietFor(300, [&] { return shown.count() != before + 1; }));

  QSettings().setValue(GlobalShortcut::quickAdd, "Ctrl+Alt+K");
  capture().reloadHotKeys();
  // The old keys are tried before the new ones, so a panel opened by the new binding cannot be
  // mistaken for theirs.
  EXPECT_FALSE(opens(shown, "ctrl+alt+space", 3000)) << "the old keys are let go";
  EXPECT_TRUE(opens(shown, "ctrl+alt+k"));
}

}  // namespace
}  // namespace tarnwick::test
