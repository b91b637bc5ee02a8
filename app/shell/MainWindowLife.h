#pragma once
// The main window's life events turned into model calls: the appear task
// each time the window is shown, the visibility handler on every expose,
// hide or minimise (X11 reports no occlusion, so visible means exposed and
// not minimised), the activation handler, and what closing does. In capture
// mode every handler does nothing.
#include <functional>
#include <optional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace tarnwick {

class AppModel;

class MainWindowLife : public QObject {
  Q_OBJECT

 public:
  // Watches `window` (not owned). `quitsOnClose` is asked at each close.
  MainWindowLife(QQuickWindow* window, AppModel* model, std::function<bool()> quitsOnClose,
                 QObject* parent = nullptr);

  // Shows, raises and activates the window (the tray's "Open Tarnwick").
  void bringForward();
  // A board read started before the window was made (at start-up, beside
  // the QML load): the first appearance waits for it instead of starting
  // another read of the same board.
  void takeFirstRefresh(QFuture<void> refresh) { firstRefresh_ = std::move(refresh); }
  // How many times the appear task ran (its start, not its end).
  int appearCount() const { return appearCount_; }

 signals:
  // Closing the window asks the application to quit.
  void quitRequested();
  // The appear task's refresh and follow-ups have been started.
  void appeared();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool captureMode() const;
  void appear();
  void visibilityEvent();
  void applicationStateChanged(Qt::ApplicationState state);

  QPointer<QQuickWindow> window_;
  QPointer<AppModel> model_;
  std::function<bool()> quitsOnClose_;
  int appearCount_ = 0;
  std::optional<QFuture<void>> firstRefresh_;
};

}  // namespace tarnwick
