/*
 * Runs a whole application shell on fakes, one per test. The constructor points the support folder
 * into the temp folder, openDatabase() optionally opens a real file there, and start() hands both
 * the database and the fakes to the shell and loads its windows. The database has to be opened
 * before start(), which passes on the pointer as it is then. The lookup, click and picture helpers
 * go through the main window, so they need start() first.
 */
#include "shell/ShellFixture.h"

#include <QDir>
#include <QQuickItemGrabResult>
#include <QSettings>

#include "data/Queries.h"
#include "model/settings/Preferences.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "support/app/SeedLibrary.h"
#include "model/BoardRefresh.h"

namespace tarnwick::test {

ShellTest::ShellTest() {
  databaseFile = folder / "support" / "tarnwick.sqlite";
  // The schedules (git timer, backups, usage question) stay off as under any
  // test runner; each test raises what it needs itself.
  auto environment = application.environment();
  environment["XCTestConfigurationFilePath"] = "shell_tests";
  environment["TARNWICK_SUPPORT_DIR"] = (folder / "support").string();
  application.setEnvironment(environment);
  // Default QSettings are shared by the whole process, so values left by one test would reach the
  // next.
  QSettings().clear();
}

ShellTest::~ShellTest() {
  // The shell goes first, so settings it may write while closing are cleared too.
  app.reset();
  QSettings().clear();
}

void ShellTest::openDatabase() {
  database = TarnwickDatabase::open(databaseFile);
  writer = std::make_shared<Writer>(database);
}

std::optional<Task> ShellTest::storedTask(const std::string& id) const {
  return database->read([&](SQLite::Database& db) { return Queries::task(db, id); });
}

TarnwickApp& ShellTest::start(std::optional<CaptureConfig> capture) {
  StartUpResult startUp;
  startUp.database = database;
  startUp.databaseProblem = databaseProblem;
  startUp.capture = std::move(capture);
  TarnwickApp::Services services;
  services.platform.clock = &clock;
  services.platform.application = &application;
  services.platform.appearance = &appearance;
  services.platform.pasteboard = &pasteboard;
  services.platform.fileChooser = &chooser;
  services.platform.reveal = &reveal;
  services.platform.hotKeys = hotKeyService;
  services.platform.screenshots = &screenshots;
  services.platform.loginItem = &loginItem;
  services.platform.updater = &updater;
  services.platform.notifications = &notifications;
  // `otherTray` wins even when `withTray` is false; with neither set the shell gets no tray.
  services.tray = otherTray ? otherTray : withTray ? &tray : nullptr;
  // The shell gets plain pointers to this fixture's members; `app` is declared last, so it is
  // destroyed before them.
  app = std::make_unique<TarnwickApp>(std::move(startUp), services);
  EXPECT_TRUE(app->load());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
  return *app;
}

void ShellTest::refreshed() {
  QFuture<void> done = app->model()->boardRefresh().refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 60000));
  // One more pass of the event loop lets work already queued at completion run.
  QTest::qWait(0);
}

QObject* ShellTest::find(const QString& name) const {
  if (!window()) return nullptr;
  // findChild() searches descendants only, so the window's own name is checked separately.
  if (window()->objectName() == name) return window();
  return window()->findChild<QObject*>(name);
}

QQuickItem* ShellTest::item(const QString& name) const { return qobject_cast<QQuickItem*>(find(name)); }

bool ShellTest::shows(const QString& name) const {
  QQuickItem* found = item(name);
  return found && found->isVisible() && found->width() > 0 && found->height() > 0;
}

QStringList ShellTest::texts(QQuickItem* root) const {
  QStringList out;
  if (!root) return out;
  const QVariant text = root->property("text");
  // Text inputs are left out although they have a `text` property; hidden Text items are included.
  if (root->inherits("QQuickText") && text.isValid()) out << text.toString();
  for (QQuickItem* child : root->childItems()) out << texts(child);
  return out;
}

void ShellTest::shoot(const QString& name) const {
  const QString dir = QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots");
  QDir().mkpath(dir);
  const QString before = app->preferences()->appearance();
  for (const char* scheme : {"light", "dark"}) {
    app->preferences()->setAppearance(scheme);
    EXPECT_TRUE(waitForStillScene(window())) << name.toStdString() << " " << scheme;
    window()->grabWindow().save(dir + "/" + name + "-" + scheme + ".png");
  }
  app->preferences()->setAppearance(before);
}

void ShellTest::click(const QString& name) {
  QQuickItem* target = item(name);
  ASSERT_NE(target, nullptr) << name.toStdString();
  // An 80 by 20 item at (100, 50), unscaled, is clicked at (140, 60); whatever lies on top there
  // receives it.
  const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

}  // namespace tarnwick::test
