#include "shell/TarnwickApp.h"

#include <malloc.h>

#include <QQmlContext>
#include <QTimer>

#include "Ambient.h"
#include "AppAppearance.h"
#include "shell/WidgetPalette.h"
#include "TaskMenuActions.h"
#include "shell/CaptureController.h"
#include "shell/MainWindowLife.h"
#include "shell/OverviewSeries.h"
#include "model/settings/Preferences.h"
#include "RootActions.h"
#include "RootBindings.h"
#include "shell/SceneRules.h"
#include "shell/StartTrace.h"
#include "ShellMenus.h"
#include "shell/TrayHost.h"
#include "shell/TrayMenu.h"
#include "model/MenuLists.h"
#include "model/Notices.h"
#include "model/PromptCopies.h"
#include "model/TaskActions.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

namespace {
// How long the main window waits at start-up for the first board before it
// shows without it (see load()). The read takes a tenth of a second on a
// large project; a database held busy by another program can take seconds.
constexpr int firstBoardWaitMs = 300;
}  // namespace

TarnwickApp::TarnwickApp(StartUpResult startUp, Services services, QObject* parent)
    : AppShell(parent), startUp_(std::move(startUp)), services_(services) {
  preferences_ = new Preferences(this);
  // The model reads the person's preferences through the same object the
  // settings window writes.
  services_.platform.preferences = preferences_;
  const bool normalMode = !startUp_.capture.has_value();
  model_ = std::make_unique<AppModel>(startUp_.database, AppModel::defaultYou(), normalMode, startUp_.capture,
                                      services_.platform);
  model_->notices().setDatabaseProblem(startUp_.databaseProblem);
  // Grabs the hot keys at once, in capture mode too.
  capture_ = std::make_unique<CaptureController>(model_.get(), services_.platform.hotKeys,
                                                 services_.platform.screenshots);
  actions_ = new RootActions(model_.get(), &undoStack_, this);
  bindings_ = new RootBindings(model_.get(), this);
  menus_ = new ShellMenus(model_.get(), preferences_, services_.platform.updater, this);
  if (services_.platform.updater && normalMode) services_.platform.updater->start();

  AppAppearance::instance()->setSystemAppearance(services_.platform.appearance);
  applyScheme();
  WidgetPalette::follow();
  // A binding changed in the settings window takes effect at once.
  connect(preferences_, &Preferences::hotKeyChanged, capture_.get(), &CaptureController::reloadHotKeys);
  connect(preferences_, &Preferences::appearanceChanged, this, &TarnwickApp::applyScheme);

  Ambient* ambient = Ambient::instance();
  ambient->setWindowVisible(model_->windowVisible());
  connect(model_.get(), &AppModel::windowVisibleChanged, ambient,
          [ambient, model = model_.get()] { ambient->setWindowVisible(model->windowVisible()); });
  if (auto phase = SceneRules::captureTrailPhase(startUp_.capture)) ambient->setCaptureTrailPhase(*phase);

  // One place decides what every card's and row's menu entry does. A move
  // from the menu always asks for the top of the column; the model settles
  // the column's order.
  AppModel* model = model_.get();
  taskMenuActions_ = new TaskMenuActions(this);
  connect(taskMenuActions_, &TaskMenuActions::open, model, &AppModel::openTask);
  connect(taskMenuActions_, &TaskMenuActions::move, model,
          [model](const QString& id, const QString& status) { model->moveCard(id, status, 1.0); });
  connect(taskMenuActions_, &TaskMenuActions::setPriority, model,
          [model](const QString& id, int priority) { model->actions().setPriority(id.toStdString(), priority); });
  connect(taskMenuActions_, &TaskMenuActions::copyKey, model, &AppModel::copyText);
  connect(taskMenuActions_, &TaskMenuActions::copyPrompt, model,
          [model](const QString& id) { model->prompts().copyPrompt(id.toStdString()); });
  connect(taskMenuActions_, &TaskMenuActions::archive, model,
          [model](const QString& id) { model->actions().archiveTask(id.toStdString()); });
  connect(taskMenuActions_, &TaskMenuActions::deleteTask, model,
          [model](const QString& id) { model->actions().deleteTask(id.toStdString()); });

  connect(actions_, &RootActions::settingsRequested, this, [this] { setSettingsOpen(true); });

  trayMenu_ = new TrayMenu(this);
  trayMenu_->rebuild(model_->menus().inProgress());
  connect(&model_->menus(), &MenuLists::inProgressChanged, this,
          [this] { trayMenu_->rebuild(model_->menus().inProgress()); });
  connect(trayMenu_, &TrayMenu::openRequested, this, &TarnwickApp::openMainWindow);
  connect(trayMenu_, &TrayMenu::quitRequested, this, &TarnwickApp::quit);
  connect(trayMenu_, &TrayMenu::quickAddRequested, this,
          [this] { capture_->showQuickAdd(AppModel::CreateKind::task); });
  connect(preferences_, &Preferences::menuBarEnabledChanged, this, &TarnwickApp::updateTray);
  if (services_.tray) services_.tray->setActivation([this] { openMainWindow(); });
  updateTray();
}

TarnwickApp::~TarnwickApp() {
  if (services_.tray) services_.tray->setActivation({});
  // The windows go before the objects their bindings read.
  engine_.reset();
}

std::unique_ptr<QQmlApplicationEngine> TarnwickApp::makeEngine() {
  auto engine = std::make_unique<QQmlApplicationEngine>();
  OverviewSeries::registerType();
  // The module lives at qrc:/Tarnwick; its QML files import it from there.
  engine->addImportPath(QStringLiteral("qrc:/"));
  return engine;
}

QList<QUrl> TarnwickApp::firstWindowFiles() {
  // The window, then what its slots load by file once the board is there.
  static const char* const files[] = {
      "Root/MainWindow.qml",     "Root/BoardWindow.qml",           "Board/ActivityInspector.qml",
      "Board/BoardMainContent.qml", "Board/Sidebar.qml",
  };
  QList<QUrl> urls;
  for (const char* file : files) urls.append(QUrl(QStringLiteral("qrc:/Tarnwick/Screens/") + QLatin1String(file)));
  return urls;
}

bool TarnwickApp::load(std::unique_ptr<QQmlApplicationEngine> engine) {
  // The first board is read on the model's own thread while the windows'
  // QML loads, so the first frame can already hold it.
  std::optional<QFuture<void>> firstRefresh;
  if (!model_->captureConfig()) firstRefresh = model_->boardRefresh().refresh();
  engine_ = engine ? std::move(engine) : makeEngine();
  engine_->setInitialProperties({
      {"app", QVariant::fromValue<QObject*>(this)},
      {"model", QVariant::fromValue<QObject*>(model_.get())},
      {"actions", QVariant::fromValue<QObject*>(actions_)},
      {"bindings", QVariant::fromValue<QObject*>(bindings_)},
      {"menus", QVariant::fromValue<QObject*>(menus_)},
      {"preferences", QVariant::fromValue<QObject*>(preferences_)},
      {"undoStack", QVariant::fromValue<QObject*>(&undoStack_)},
      {"taskMenuActions", QVariant::fromValue<QObject*>(taskMenuActions_)},
  });
  engine_->load(firstWindowFiles().constFirst());
  StartTrace::mark("main-window-qml");
  const QList<QObject*> roots = engine_->rootObjects();
  if (roots.size() != 1) return false;
  mainWindow_ = qobject_cast<QQuickWindow*>(roots[0]);
  if (!mainWindow_) return false;
  // The settings window is loaded when first opened (settingsWindow()): its
  // QML would cost every start a tenth of a second before the first frame,
  // and loaded after that frame it would hold up a quit right after start.

  // A task or plan page may have held megabytes of an agent's text (the
  // whole of a "Show all"): once it closed and its items are gone, the
  // script heap, the window's caches, the database connections' page caches
  // and the allocator's free pages go back, so the app shrinks to its size
  // before the page.
  releaseTimer_.setSingleShot(true);
  releaseTimer_.setInterval(1500);
  connect(&releaseTimer_, &QTimer::timeout, this, &TarnwickApp::releaseClosedPages);
  auto closed = [this] {
    if (!model_->openDetailValue().valid && !model_->openPlanDetailValue().valid) releaseTimer_.start();
  };
  connect(model_.get(), &AppModel::openDetailChanged, this, closed);
  connect(model_.get(), &AppModel::openPlanDetailChanged, this, closed);

  windowLife_ = new MainWindowLife(mainWindow_, model_.get(), [this] { return quitsOnClose(); }, this);
  connect(windowLife_, &MainWindowLife::quitRequested, this, &TarnwickApp::quit);
  if (!firstRefresh || firstRefresh->isFinished()) {
    if (firstRefresh) windowLife_->takeFirstRefresh(std::move(*firstRefresh));
    mainWindow_->setProperty("boardPending", false);
    mainWindow_->show();
    return true;
  }
  // Shown once the first board is read, so that its first frame is the
  // board; until then the window builds neither the board nor the first-run
  // welcome screen (boardPending), which would only be thrown away. A read
  // that takes long does not hold the window back longer than
  // firstBoardWaitMs.
  auto shown = std::make_shared<bool>(false);
  auto show = [this, shown] {
    if (*shown) return;
    *shown = true;
    if (!mainWindow_) return;
    // Without a board by now the welcome screen is what the window shows.
    mainWindow_->setProperty("boardPending", false);
    mainWindow_->show();
  };
  firstRefresh->then(this, show);
  QTimer::singleShot(firstBoardWaitMs, this, show);
  windowLife_->takeFirstRefresh(std::move(*firstRefresh));
  return true;
}

void TarnwickApp::releaseClosedPages() {
  if (!engine_) return;
  engine_->collectGarbage();
  if (mainWindow_) mainWindow_->releaseResources();
  if (startUp_.database) startUp_.database->pool()->releaseMemory();
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

QQuickWindow* TarnwickApp::settingsWindow() {
  if (settingsWindow_ || !engine_) return settingsWindow_;
  const int before = static_cast<int>(engine_->rootObjects().size());
  engine_->load(QUrl(QStringLiteral("qrc:/Tarnwick/Screens/Root/SettingsWindow.qml")));
  const QList<QObject*> roots = engine_->rootObjects();
  if (roots.size() == before + 1) settingsWindow_ = qobject_cast<QQuickWindow*>(roots.back());
  if (!settingsWindow_) qWarning("The settings window did not load.");
  return settingsWindow_;
}

void TarnwickApp::settingsShown() {
  // Made now when this is the first opening: it shows itself, following
  // settingsOpen.
  QQuickWindow* window = settingsWindow();
  if (!window) return;
  window->raise();
  window->requestActivate();
}

void TarnwickApp::openMainWindow() {
  if (windowLife_) windowLife_->bringForward();
}

bool TarnwickApp::quitsOnClose() const {
  return SceneRules::quitsOnClose(preferences_->menuBarEnabled(), services_.tray && services_.tray->available());
}

void TarnwickApp::applyScheme() {
  AppAppearance::instance()->setForcedScheme(SceneRules::colourScheme(startUp_.capture, preferences_->appearance()));
}

void TarnwickApp::updateTray() {
  TrayHost* tray = services_.tray;
  if (!tray) return;
  if (preferences_->menuBarEnabled() && tray->available()) {
    tray->show(trayMenu_->menu());
    // Showing may hand the menu to a D-Bus tray, whose labels read "&" and
    // "_" differently: the rows are labelled again for it.
    trayMenu_->rebuild(model_->menus().inProgress());
  } else {
    tray->hide();
  }
}

}  // namespace tarnwick
