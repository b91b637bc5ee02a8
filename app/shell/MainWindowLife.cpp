/*
 * Listens to one window's events and the application's state, and passes them to the model as
 * refreshes, scans and a visibility flag. Showing the window starts a board refresh, and git,
 * backup and usage work follows once it finishes. Window and model are held by QPointer, so
 * handlers can outlive either.
 */
#include "shell/MainWindowLife.h"

#include <QEvent>
#include <QGuiApplication>

#include "model/AppModel.h"
#include "model/Trash.h"
#include "shell/SceneRules.h"
#include "model/platform/Platform.h"
#include "model/GitSchedule.h"
#include "model/UsageTracking.h"
#include "model/DailyBackups.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

MainWindowLife::MainWindowLife(QQuickWindow* window, AppModel* model, std::function<bool()> quitsOnClose,
                               QObject* parent)
    : QObject(parent), window_(window), model_(model), quitsOnClose_(std::move(quitsOnClose)) {
  window->installEventFilter(this);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &MainWindowLife::applicationStateChanged);
}

void MainWindowLife::bringForward() {
  if (!window_) return;
  if (window_->windowState() & Qt::WindowMinimized) window_->showNormal();
  window_->show();
  window_->raise();
  window_->requestActivate();
}

// A destroyed model also counts as capture mode, so callers that pass this check may use model_
// directly.
bool MainWindowLife::captureMode() const { return !model_ || model_->captureConfig().has_value(); }

// Returns false throughout: events are observed, never swallowed, and the window still handles
// them itself.
bool MainWindowLife::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      appear();
      visibilityEvent();
      break;
    case QEvent::Expose:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
      visibilityEvent();
      break;
    case QEvent::Close:
      // The window hides either way; with no tray to bring it back, the
      // application ends with it.
      if (quitsOnClose_ && quitsOnClose_()) emit quitRequested();
      break;
    default:
      break;
  }
  return false;
}

void MainWindowLife::appear() {
  if (captureMode()) return;
  ++appearCount_;
  QPointer<AppModel> model = model_;
  // The handed-over refresh serves one appearance only; it is cleared below, and later ones start
  // their own.
  QFuture<void> refresh = firstRefresh_ ? std::move(*firstRefresh_) : model_->boardRefresh().refresh();
  firstRefresh_.reset();
  // Passing this as context runs the follow-ups on this object's thread. They are skipped if the
  // refresh fails with an exception.
  refresh.then(this, [model] {
    if (!model) return;
    model->git().begin();
    model->backups().runIfNeeded();
    model->usage().loadSettings();
  });
  emit appeared();
}

void MainWindowLife::visibilityEvent() {
  if (captureMode() || !window_) return;
  // A hidden window reports itself unexposed after the Hide event; read the
  // window's own visibility too so the handler sees the hide at once.
  const bool exposed = window_->isVisible() && window_->isExposed();
  const bool visible = SceneRules::windowVisible(exposed, window_->windowState() & Qt::WindowMinimized);
  // Runs before the model learns that the window is hidden, and again on each event that finds it
  // hidden.
  if (!visible) model_->boardLists().markActivitySeen();
  model_->setWindowVisible(visible);
}

void MainWindowLife::applicationStateChanged(Qt::ApplicationState state) {
  // Only activation starts work; losing focus does nothing.
  if (captureMode() || state != Qt::ApplicationActive) return;
  // Each only starts its work; none is awaited.
  model_->git().scan();
  model_->usage().scan();
  model_->trash().purgeExpired();
}

}  // namespace tarnwick
