#pragma once
// Capture mode, the picture runs (not quick capture: that is CaptureController).
// Drives the application through one capture run with nobody at the
// keyboard: seeds the demo projects, stages the requested scene through the
// model's public operations, waits until the window shows it, places the
// window at 1440 x 900, writes the ready file and asks to quit 30 s later. In
// export mode it writes the demo export and asks to quit at once. Every
// failing step is skipped; nothing is reported. GUI thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "core/agentsetup/AgentKind.h"
#include "model/CaptureConfig.h"
#include "loading/ConnectState.h"

class QWindow;

namespace tarnwick {

class AppModel;
class TarnwickApp;
class TarnwickDatabase;

class CaptureCoordinator : public QObject {
  Q_OBJECT

 public:
  // The model is shared with the windows and must outlive the coordinator.
  CaptureCoordinator(AppModel* model, CaptureConfig config, QObject* parent = nullptr);

  // In capture mode: a coordinator for the app's model whose run() starts at
  // the next turn of the event loop and whose quit request ends the app.
  // None in normal mode.
  static std::unique_ptr<CaptureCoordinator> startAfterLaunch(TarnwickApp& app);

  // Runs the whole capture once; a second call does nothing. Returns at once:
  // the steps go on through the event loop and end with quitRequested().
  void run();

  // The window the run means: the first visible plain top-level window (no
  // tool window, popup or tooltip) taller than 200 pixels, else the focus
  // window, else none.
  static QWindow* targetWindow();
  // The window this run photographs: the settings window for
  // "settings-agents", else targetWindow().
  QWindow* sceneWindow() const;

  // What a connect scene stages: a state per agent and the highlighted one.
  struct ConnectStaging {
    std::map<AgentKind, ConnectState> states;
    std::optional<AgentKind> highlight;
  };
  // The staging of "connect-sheet", "connect-claude-code", "connect-cursor",
  // "connect-codex", "connect-claude-desktop" and "add-rules"; none for
  // every other scene.
  static std::optional<ConnectStaging> connectStaging(const std::string& scene);

  // The "board-planned" preparation on the database: every session last seen
  // one hour before `now` with no current task, then four new todo tasks
  // numbered from 62 on the first active "NRV" project, sorted above its
  // column. Returns that project's id, or none when there is none. Each
  // failing write is skipped. Blocking; any thread.
  static std::optional<std::string> preparePlannedState(const std::shared_ptr<TarnwickDatabase>& database,
                                                        Timestamp::Date now);

  bool hasRun() const { return hasRun_; }

 signals:
  // The run is over (exported, or 30 s after the ready file): the
  // application should end now.
  void quitRequested();
  // The ready point was reached (the file, when asked for, is written).
  void readySignalled();
  // The scene shows the settings window (its tab is set on the model).
  void settingsWindowRequested();

 private:
  using Next = std::function<void()>;
  void activate();
  void seed(Next next);
  void writeExport(const std::string& path);
  void route(Next next);
  void openTaskAndGo(std::string key, Next next);
  void settle(Next next);
  void poll(int checks, Next next);
  bool settled() const;
  void sizeAndPlaceWindow();
  void signalReady();
  void after(int milliseconds, Next next);

  QPointer<AppModel> model_;
  CaptureConfig config_;
  bool hasRun_ = false;
};

}  // namespace tarnwick
