#pragma once
// The application after start-up: the model, the preferences, quick
// capture, the windows (main and settings, one QML engine), the menus, the
// tray and the main window's life events. One per process; everything it makes lives as long
// as it does.
#include <memory>

#include <QObject>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QQuickWindow>
#include <QUndoStack>

#include "AppShell.h"
#include "model/AppModel.h"
#include "model/platform/Platform.h"
#include "shell/StartUp.h"

namespace tarnwick {

class CaptureController;
class MainWindowLife;
class Preferences;
class RootActions;
class RootBindings;
class ShellMenus;
class TrayHost;
class TaskMenuActions;
class TrayMenu;

// The windows read it as an AppShell: whether the settings window shows, and
// quit().
class TarnwickApp : public AppShell {
  Q_OBJECT

 public:
  // What the process provides. The platform's clock and application state
  // are required; a null tray host means there is no tray. None is owned.
  struct Services {
    Platform platform;
    TrayHost* tray = nullptr;
  };

  // Creates the model over the start-up's database (live updates exactly in
  // normal mode) and everything around it; loads no window yet.
  TarnwickApp(StartUpResult startUp, Services services, QObject* parent = nullptr);
  ~TarnwickApp() override;

  // The windows' QML engine, set up as they need it (import path, types
  // registered from C++). Start-up makes it before the app, so that the
  // files of firstWindowFiles() compile while the model is made.
  static std::unique_ptr<QQmlApplicationEngine> makeEngine();
  // The files the main window's first frame with a board is built from
  // (each with the files it uses), in the order the window asks for them.
  static QList<QUrl> firstWindowFiles();

  // Loads the main window into engine (one from makeEngine(), or a new one
  // when null) and shows it (at start-up once the first board is read, or
  // after a short wait). False when its QML did not load.
  bool load(std::unique_ptr<QQmlApplicationEngine> engine = nullptr);

  AppModel* model() const { return model_.get(); }
  // Quick capture: the global hot keys and the quick-add panel.
  CaptureController* capture() const { return capture_.get(); }
  Preferences* preferences() const { return preferences_; }
  RootActions* actions() const { return actions_; }
  RootBindings* bindings() const { return bindings_; }
  ShellMenus* menus() const { return menus_; }
  // The one set of task-menu actions the board, list and bugs screens get.
  TaskMenuActions* taskMenuActions() const { return taskMenuActions_; }
  QUndoStack* undoStack() { return &undoStack_; }
  TrayMenu* trayMenu() const { return trayMenu_; }
  MainWindowLife* windowLife() const { return windowLife_; }
  QQmlApplicationEngine* engine() const { return engine_.get(); }
  QQuickWindow* mainWindow() const { return mainWindow_; }
  // The settings window, loaded on first use (hidden until settingsOpen);
  // null when its QML did not load or before load().
  QQuickWindow* settingsWindow();

  // Shows, raises and activates the main window.
  Q_INVOKABLE void openMainWindow();
  // Whether closing the main window ends the application now.
  bool quitsOnClose() const;

 protected:
  // Raises and activates the settings window.
  void settingsShown() override;

 private:
  void applyScheme();
  void updateTray();
  // Gives back the memory of a page that closed (see load()).
  void releaseClosedPages();

  StartUpResult startUp_;
  Services services_;
  Preferences* preferences_ = nullptr;
  QUndoStack undoStack_;
  std::unique_ptr<AppModel> model_;
  std::unique_ptr<CaptureController> capture_;  // goes before the model
  RootActions* actions_ = nullptr;
  RootBindings* bindings_ = nullptr;
  ShellMenus* menus_ = nullptr;
  TaskMenuActions* taskMenuActions_ = nullptr;
  TrayMenu* trayMenu_ = nullptr;
  MainWindowLife* windowLife_ = nullptr;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  QPointer<QQuickWindow> mainWindow_;
  QPointer<QQuickWindow> settingsWindow_;
  QTimer releaseTimer_;
};

}  // namespace tarnwick
