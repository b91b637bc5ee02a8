/*
 * Drives one unattended picture run: it fills the database, brings the app to the configured
 * scene, places the window and announces that it is ready. The steps are a chain of continuations,
 * each handed the next as a callback: seed, refresh, route, settle, place, signal. Database work
 * goes to the background pool and returns to this object's thread before the model is touched.
 * With an export path the chain ends after seeding: the export is written and the app is asked to
 * quit.
 */
#include "shell/CaptureCoordinator.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrent>

#include "core/Writer.h"
#include "core/WriterStaging.h"
#include "core/usage/Pricing.h"
#include "data/Queries.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "model/DemoProject.h"
#include "shell/CaptureOutput.h"
#include "shell/TarnwickApp.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/AgentSetup.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "model/SettingsTab.h"
#include "data/Enums.h"
#include "model/DemoScenes.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"

namespace tarnwick {

namespace {

constexpr int pollIntervalMs = 50;
// Polling lasts at most 160 x 50 ms = 8 s; the run then goes on even if the scene never became
// complete.
constexpr int maxChecks = 160;
constexpr int settleMs = 2000;
constexpr int placeMs = 300;
// Counted from the ready signal, so a run that nobody ends closes itself 30 s later.
constexpr int safetyQuitMs = 30000;
constexpr int sceneWidth = 1440;
constexpr int sceneHeight = 900;
constexpr int sceneInset = 40;

// Leaves out floating helpers such as the quick-add panel, which is a Qt::Tool window.
bool isPlainWindow(const QWindow* window) {
  const Qt::WindowType type = window->type();
  return type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip;
}

// Each write of the planned state stands alone: a failure skips only itself.
template <class F>
void tryWrite(F&& write) {
  try {
    write();
  } catch (const std::exception&) {
  }
}

}  // namespace

CaptureCoordinator::CaptureCoordinator(AppModel* model, CaptureConfig config, QObject* parent)
    : QObject(parent), model_(model), config_(std::move(config)) {}

std::unique_ptr<CaptureCoordinator> CaptureCoordinator::startAfterLaunch(TarnwickApp& app) {
  const std::optional<CaptureConfig>& config = app.model()->captureConfig();
  if (!config) return nullptr;
  auto coordinator = std::make_unique<CaptureCoordinator>(app.model(), *config);
  QObject::connect(coordinator.get(), &CaptureCoordinator::quitRequested, &app, &TarnwickApp::quit);
  QObject::connect(coordinator.get(), &CaptureCoordinator::settingsWindowRequested, &app,
                   [&app] { app.setSettingsOpen(true); });
  // Queued, so run starts from the event loop, after the caller has received the coordinator. The
  // caller must keep it: destroying it drops the pending call and its timers.
  QMetaObject::invokeMethod(coordinator.get(), &CaptureCoordinator::run, Qt::QueuedConnection);
  return coordinator;
}

// Takes the first visible plain window taller than 200 pixels; failing that the focus window,
// which may be null.
QWindow* CaptureCoordinator::targetWindow() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && isPlainWindow(window) && window->height() > 200) return window;
  }
  return QGuiApplication::focusWindow();
}

// Looks up the settings window by object name for its scene, and falls back to the ordinary target
// while that window is not visible.
QWindow* CaptureCoordinator::sceneWindow() const {
  if (config_.scene == "settings-agents") {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->objectName() == QStringLiteral("settingsWindow")) return window;
    }
  }
  return targetWindow();
}

// Maps a scene to the made-up connection state of each agent plus the agent to highlight. For
// "connect-codex" Claude Code and Codex are done, Cursor is busy and Codex is highlighted. No
// value means the scene is not a connect scene, and route tries its other branches.
std::optional<CaptureCoordinator::ConnectStaging> CaptureCoordinator::connectStaging(const std::string& scene) {
  using K = AgentKind;
  const ConnectState done = ConnectState::done();
  const ConnectState busy = ConnectState::busy();
  const ConnectState idle = ConnectState::idle();
  const std::map<AgentKind, ConnectState> sheet = {
      {K::claudeCode, done}, {K::cursor, busy}, {K::codex, idle}, {K::claudeDesktop, idle}};
  if (scene == "connect-sheet" || scene == "add-rules") return ConnectStaging{sheet, std::nullopt};
  if (scene == "connect-claude-code") return ConnectStaging{sheet, K::claudeCode};
  if (scene == "connect-cursor") {
    return ConnectStaging{{{K::claudeCode, done}, {K::cursor, done}, {K::codex, idle}, {K::claudeDesktop, idle}},
                          K::cursor};
  }
  if (scene == "connect-codex") {
    return ConnectStaging{{{K::claudeCode, done}, {K::cursor, busy}, {K::codex, done}, {K::claudeDesktop, idle}},
                          K::codex};
  }
  if (scene == "connect-claude-desktop") {
    return ConnectStaging{{{K::claudeCode, done}, {K::cursor, idle}, {K::codex, busy}, {K::claudeDesktop, done}},
                          K::claudeDesktop};
  }
  return std::nullopt;
}

// Runs on a pool thread, hence static and given only the database. Returns the id of the active
// project with prefix NRV even if some of the writes failed; no value means no database, a failed
// read or no such project.
std::optional<std::string> CaptureCoordinator::preparePlannedState(const std::shared_ptr<TarnwickDatabase>& database,
                                                                   Timestamp::Date now) {
  if (!database) return std::nullopt;
  // One hour before the given time: 12:00 gives 11:00.
  const std::string lastSeen = Timestamp::string(now - std::chrono::seconds(3600));
  const Writer writer(database);
  tryWrite([&] { WriterStaging::setAllSessionsSeen(writer, lastSeen); });

  std::optional<std::string> projectId;
  try {
    projectId = database->read([](SQLite::Database& db) -> std::optional<std::string> {
      for (const Project& project : Queries::activeProjects(db)) {
        if (project.keyPrefix == "NRV") return project.id;
      }
      return std::nullopt;
    });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!projectId) return std::nullopt;

  // Has to precede addTasks, so that the four tasks are numbered 62, 63, 64 and 65.
  tryWrite([&] { WriterStaging::setNextNumber(writer, *projectId, 62); });
  std::vector<TaskInput> planned;
  for (const char* title : {"Offline-first note store", "Link notes to each other", "Spotlight import",
                            "Pin a note to the Dock"}) {
    planned.emplace_back(title, "", 0, TaskType::feature, TaskStatus::todo);
  }
  try {
    writer.addTasks(*projectId, planned, "claude_code");
  } catch (const std::exception&) {
    // Numbers 62 to 65 are taken from an earlier run on this database.
  }
  // Runs even when the tasks were already there, so a repeated run ends in the same order.
  tryWrite([&] { WriterStaging::sortAheadFrom(writer, *projectId, 62); });
  return projectId;
}

void CaptureCoordinator::run() {
  if (hasRun_ || !model_) return;
  // Set before any step starts, so a second call cannot begin a parallel chain.
  hasRun_ = true;
  activate();
  seed([this] {
    if (config_.exportPath) {
      writeExport(*config_.exportPath);
      emit quitRequested();
      return;
    }
    // The board is loaded before routing, and `this` as context drops the chain if the coordinator
    // is destroyed meanwhile.
    model_->boardRefresh().refresh().then(this, [this] {
      route([this] {
        // Repeated after routing, because the scene may have opened another window than the one
        // raised at the start.
        activate();
        settle([this] {
          sizeAndPlaceWindow();
          after(placeMs, [this] {
            signalReady();
            after(safetyQuitMs, [this] { emit quitRequested(); });
          });
        });
      });
    });
  });
}

void CaptureCoordinator::activate() {
  if (QWindow* window = sceneWindow()) {
    window->raise();
    window->requestActivate();
  }
}

// Calls `next` on each early exit too: for a library other than the demo, without a database, or
// when no demo project is found.
void CaptureCoordinator::seed(Next next) {
  const std::shared_ptr<TarnwickDatabase>& database = model_->database();
  if (config_.library != CaptureConfig::Library::demo || !database) {
    next();
    return;
  }
  // The lambda holds its own shared pointer, which keeps the database alive while the pool thread
  // works.
  QtConcurrent::run(&model_->backgroundPool(), [database]() -> std::optional<std::string> {
    try {
      DemoProject::load(database, CaptureConfig::fixedNow());
    } catch (const std::exception&) {
      // The project is looked up all the same.
    }
    return DemoProject::existingId(*database);
  }).then(this, [this, next](std::optional<std::string> id) {
    if (!id) {
      next();
      return;
    }
    // Selected before the refresh, so the board is loaded with the demo project already chosen.
    model_->navigation().setSelectedProjectID(*id);
    model_->boardRefresh().bumpUsageGeneration();
    model_->boardRefresh().refresh().then(this, next);
  });
}

// Failure is not reported to run, which asks to quit either way; the presence of the file is the
// result.
void CaptureCoordinator::writeExport(const std::string& path) {
  const std::shared_ptr<TarnwickDatabase>& database = model_->database();
  if (!database) return;
  try {
    if (auto exported = CaptureOutput::demoExport(*database, CaptureConfig::fixedNow(), Pricing::shared())) {
      CaptureOutput::writeAtomically(path, CaptureOutput::exportText(*exported));
    }
  } catch (const std::exception&) {
    // No file: the script treats that as the failure.
  }
}

// A task key takes precedence over the scene, and an unknown scene shows the plain board. A new
// branch must call `next` exactly once: without it the run stops before the ready signal and
// before the safety quit is armed, and a second call would start the remaining steps twice.
void CaptureCoordinator::route(Next next) {
  if (config_.taskKey) {
    model_->navigation().select(BoardTab::board);
    openTaskAndGo(*config_.taskKey, next);
    return;
  }
  const std::string& scene = config_.scene;
  if (auto staging = connectStaging(scene)) {
    model_->demo().stageConnect(staging->states, staging->highlight);
    next();
  } else if (scene == "board-planned") {
    QtConcurrent::run(&model_->backgroundPool(), [database = model_->database()] {
      return preparePlannedState(database, CaptureConfig::fixedNow());
    }).then(this, [this, next](std::optional<std::string> projectId) {
      model_->navigation().select(BoardTab::board);
      if (!projectId) {
        next();
        return;
      }
      model_->navigation().setSelectedProjectID(*projectId);
      model_->boardRefresh().refresh().then(this, next);
    });
  } else if (scene == "settings-agents") {
    model_->navigation().select(BoardTab::board);
    // The tab is chosen before the window is requested, so the window can open on it.
    model_->demo().setSettingsTab(SettingsTab::agents);
    emit settingsWindowRequested();
    next();
  } else if (scene == "backlog") {
    model_->navigation().select(BoardTab::board);
    model_->setBacklogOpen(true);
    next();
  } else if (scene == "overview") {
    model_->navigation().select(BoardTab::overview);
    model_->overview().setRange(OverviewRange::month).then(this, next);
  } else if (scene == "task-detail" || scene == "task-tokens") {
    model_->navigation().select(BoardTab::board);
    openTaskAndGo(scene == "task-detail" ? "NRV-31" : "NRV-26", next);
  } else {
    model_->navigation().select(BoardTab::board);
    next();
  }
}

// An unknown key still continues the run, just without an open task.
void CaptureCoordinator::openTaskAndGo(std::string key, Next next) {
  QtConcurrent::run(&model_->backgroundPool(), [database = model_->database(), key = std::move(key)] { return CaptureConfig::taskID(database, key); })
      .then(this, [this, next](std::optional<std::string> taskId) {
        if (!taskId) {
          next();
          return;
        }
        model_->demo().stageOpenTask(*taskId).then(this, next);
      });
}

// For the two task scenes the detail must be open as well. If their task was not found this stays
// false, and poll runs to its limit.
bool CaptureCoordinator::settled() const {
  const bool needsTask = config_.scene == "task-detail" || config_.scene == "task-tokens";
  return sceneWindow() && model_->boardRefresh().loaded() && (!needsTask || model_->navigation().openDetail());
}

void CaptureCoordinator::settle(Next next) { poll(0, std::move(next)); }

// Each check is a fresh timer, not a loop, so the event loop keeps loading and painting in
// between. Success and giving up both wait a further 2 s; a scene that never settles therefore
// goes on after about 10 s.
void CaptureCoordinator::poll(int checks, Next next) {
  if (settled() || checks >= maxChecks) {
    after(settleMs, std::move(next));
    return;
  }
  after(pollIntervalMs, [this, checks, next = std::move(next)] { poll(checks + 1, next); });
}

void CaptureCoordinator::sizeAndPlaceWindow() {
  QWindow* window = sceneWindow();
  if (!window) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The settings window keeps its own size and place. Any other gets a fixed 1440x900, 40 pixels
  // inside the free area: with that area starting at 0,25 the window goes to 40,65. The size is
  // not reduced for smaller screens.
  if (config_.scene != "settings-agents") {
    const QRect visible = screen->availableGeometry();
    window->setGeometry(visible.x() + sceneInset, visible.y() + sceneInset, sceneWidth, sceneHeight);
  }
  window->raise();
  window->requestActivate();
}

void CaptureCoordinator::signalReady() {
  if (config_.outReady) {
    CaptureOutput::ReadyFile ready;
    ready.scene = config_.scene;
    ready.appearance = std::string(CaptureConfig::rawValue(config_.appearance));
    // Without a window the id and frame keep their defaults, and the file is still written.
    if (QWindow* window = sceneWindow()) {
      ready.windowID = static_cast<uint64_t>(window->winId());
      ready.frame = CaptureOutput::topLeftFrame(window);
    }
    ready.pid = static_cast<int32_t>(::getpid());
    CaptureOutput::writeAtomically(*config_.outReady, CaptureOutput::readyJson(ready));
  }
  // Comes after the file is written, and is emitted even when no ready file was asked for.
  emit readySignalled();
}

// The timer is tied to this object, so a step that captured `this` does not run after its
// destruction.
void CaptureCoordinator::after(int milliseconds, Next next) {
  QTimer::singleShot(milliseconds, this, std::move(next));
}

}  // namespace tarnwick
