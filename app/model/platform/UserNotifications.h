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
};

}  // namespace tarnwick
