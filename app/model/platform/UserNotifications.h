#pragma once
// Desktop notifications shown at once, without a schedule. Bodies are plain
// text: the desktop never interprets markup in them.
#include <functional>

#include <QString>

namespace tarnwick {

class UserNotifications {
 public:
  virtual ~UserNotifications();
  // Asks the desktop whether alerts may be shown; `done` runs on the GUI
  // thread with the answer (false when no notification service answers).
  virtual void requestPermission(std::function<void(bool granted)> done) = 0;
  // Shows one notification now. Failures are dropped.
  virtual void post(const QString& title, const QString& body) = 0;
  // The same, about the task `taskId`: clicking the notification runs the
  // opener (setTaskOpener) with that id, where the desktop lets one click.
  virtual void postAboutTask(const QString& title, const QString& body, const QString& taskId) {
    (void)taskId;
    post(title, body);
  }
  // What a click on a notification about a task does (on the GUI thread).
  void setTaskOpener(std::function<void(const QString& taskId)> opener) { taskOpener_ = std::move(opener); }

 protected:
  std::function<void(const QString& taskId)> taskOpener_;
};

}  // namespace tarnwick
