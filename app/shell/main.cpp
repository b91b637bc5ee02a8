// The Tarnwick desktop application: start-up in its fixed order, then the
// event loop until the person quits (menu, tray, closed window or SIGTERM).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QQuickStyle>
#include <QSettings>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include "platform/AutostartLoginItem.h"
#include "platform/DBusNotifications.h"
#include "platform/DesktopApplicationState.h"
#include "platform/FeedUpdater.h"
#include "platform/ClipboardPasteboard.h"
#include "platform/DesktopFileManagerReveal.h"
#include "platform/DialogFileChooser.h"
#include "platform/PortalAppearance.h"
#include "platform/RegionScreenshotTool.h"
#include "platform/SystemClock.h"
#include "platform/XcbGlobalHotKeys.h"
#include "model/design/TextStyle.h"
#include "shell/CaptureCoordinator.h"
#include "shell/DisplayCheck.h"
#include "shell/QmlPrefetch.h"
#include "shell/QuickQuit.h"
#include "shell/QuitSignals.h"
#include "shell/RendererChoice.h"
#include "shell/SingleInstance.h"
#include "shell/StartHeap.h"
#include "shell/StartTrace.h"
#include "shell/StartUp.h"
#include "shell/TarnwickApp.h"
#include "shell/TrayHost.h"
#include "model/AppModel.h"
#include "model/platform/Platform.h"

Q_IMPORT_QML_PLUGIN(TarnwickPlugin)

namespace {
// How long after start-up a kept renderer answer is probed again.
constexpr int reprobeDelayMs = 5000;
}  // namespace

int main(int argc, char** argv) {
  using namespace tarnwick;
  StartTrace::mark("main");
  // The app started as its own renderer probe (see RendererChoice).
  if (argc == 2 && std::string_view(argv[1]) == RendererChoice::probeArgument) {
    return RendererChoice::runProbe(argc, argv);
  }
  StartHeap::prepare();
  // QApplication takes its own options out of argv; the capture arguments
  // are read from the untouched copy.
  std::vector<std::string> arguments(argv, argv + argc);
  // Before Qt's platform plugin, which aborts without a display, and before
  // the renderer probe's child, which would say it a second time.
  const DisplayCheck::Result display = DisplayCheck::checkThisProcess();
  if (display.problem) {
    std::fprintf(stderr, "%s\n", display.problem->c_str());
    return 1;
  }
  if (display.platform) ::setenv("QT_QPA_PLATFORM", display.platform->c_str(), 1);
  // First, while the process has no threads: the OpenGL probe forks.
  RendererChoice renderer = RendererChoice::start(argc, argv);
  StartTrace::mark("renderer");

  QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
  QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TARNWICK_APP_VERSION));
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QApplication application(argc, argv);
  // Qt holds its own connection to the display now.
  DisplayCheck::releaseHeldConnection();
  QGuiApplication::setDesktopFileName(QStringLiteral("tarnwick"));
  // Every window carries it (_NET_WM_ICON): task switchers and docks show it
  // even where no desktop entry is installed.
  QGuiApplication::setWindowIcon(SystemTrayHost::applicationIcon());
  TextStyles::installEmojiFallback();
  QGuiApplication::setFont(QFont(QStringLiteral("Inter")));
  // Closing the main window quits only when no tray can bring it back; the
  // shell decides that itself.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  StartTrace::mark("application");

  // A second launch of the same build on the same support folder brings the
  // running window forward and ends before it opens the database or grabs
  // any key; a launch of another build (./run after an update) has the
  // running one quit and takes its place.
  SingleInstance instance(SingleInstance::pathsForLaunch(arguments), nullptr, &SingleInstance::currentBuild);
  switch (instance.claim()) {
    case SingleInstance::Outcome::handedOff:
      return 0;
    case SingleInstance::Outcome::unanswered:
      std::fputs("Tarnwick is already running but did not answer.\n", stderr);
      return 1;
    case SingleInstance::Outcome::unavailable:
      if (!instance.problem().empty()) {
        qWarning().noquote() << QStringLiteral("Single instance: the guard is off, ")
                             << QString::fromStdString(instance.problem());
      }
      break;
    case SingleInstance::Outcome::primary:
    case SingleInstance::Outcome::replaced:
      break;
  }

  DesktopApplicationState applicationState;
  SystemClock clock;
  PortalAppearance appearance;
  DesktopFileManagerReveal reveal;
  DialogFileChooser fileChooser;
  ClipboardPasteboard pasteboard;
  DBusNotifications notifications;
  FeedUpdater updater(FeedUpdater::buildFeedURL(), FeedUpdater::buildHost(),
                      QStringLiteral(TARNWICK_APP_VERSION));
  XcbGlobalHotKeys hotKeys;
  RegionScreenshotTool screenshots;
  AutostartLoginItem loginItem(QCoreApplication::applicationFilePath().toStdString());
  SystemTrayHost tray;

  StartUpResult startUp = StartUp::prepare(std::move(arguments), applicationState.environment(),
                                           applicationState.bundlePath(), applicationState.homeDirectory());

  // Before any window exists (the scene graph is fixed per process); the
  // probe has had the start-up so far to answer.
  renderer.apply();
  StartTrace::mark("database");

  // The main window's QML compiles on the engine's loader thread while the
  // model and the shell's objects are made. Started any earlier, its reading
  // of the modules' plugins slows the services and the database's opening
  // more than it gains.
  std::unique_ptr<QQmlApplicationEngine> engine = TarnwickApp::makeEngine();
  QmlPrefetch prefetch(engine.get(), TarnwickApp::firstWindowFiles());

  TarnwickApp::Services services;
  services.platform.clock = &clock;
  services.platform.application = &applicationState;
  services.platform.appearance = &appearance;
  services.platform.reveal = &reveal;
  services.platform.fileChooser = &fileChooser;
  services.platform.pasteboard = &pasteboard;
  services.platform.notifications = &notifications;
  services.platform.updater = &updater;
  services.platform.hotKeys = &hotKeys;
  services.platform.screenshots = &screenshots;
  services.platform.loginItem = &loginItem;
  services.tray = &tray;

  int status = 0;
  {
    TarnwickApp app(std::move(startUp), services);
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, &TarnwickApp::quit);
    QObject::connect(&instance, &SingleInstance::showRequested, &app, &TarnwickApp::openMainWindow);
    // The launcher is answered once the preferences are on disk; database
    // writes are each committed or not, and quitting waits for those under
    // way as any quit does.
    QObject::connect(&instance, &SingleInstance::quitRequested, &app, [&app] {
      QSettings().sync();
      app.quit();
    });
    QObject::connect(&app, &TarnwickApp::quitRequested, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    notifications.setTaskOpener([&app](const QString& taskId) {
      app.openMainWindow();
      app.model()->openTask(taskId);
    });
    StartTrace::mark("model");
    if (!app.load(std::move(engine))) return 1;
    StartTrace::mark("qml");
    // The window is shown but not yet drawn: its first frame comes from the
    // event loop.
    StartTrace::followFirstFrames(app.mainWindow(), app.model());
    // A kept renderer answer is checked again once the window is up, for the
    // next start: the probe loads an OpenGL driver, work the first frame
    // should not wait for.
    renderer.reprobeLater(QCoreApplication::applicationFilePath().toStdString(), reprobeDelayMs);
    std::unique_ptr<CaptureCoordinator> capture = CaptureCoordinator::startAfterLaunch(app);
    status = QApplication::exec();
    // Capture mode tears down in order (its evidence copy is removed then);
    // a person's quit does not wait for the scene to be taken apart.
    if (!capture) QuickQuit::leave(status);
    // Background reads and writes finish before the model and database go
    // (the model's own pool waits as the model goes).
    QThreadPool::globalInstance()->waitForDone();
    notifications.setTaskOpener({});
  }
  return status;
}
