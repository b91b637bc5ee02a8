#pragma once
// Notifications through org.freedesktop.Notifications on the session bus.
// Bodies are shown as plain text: where the server reads markup, the text's
// markup characters are escaped first.
#include <QDBusConnection>

#include "model/platform/UserNotifications.h"

namespace tarnwick {

class DesktopNotifications : public UserNotifications {
 public:
  explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());

  // There is no permission to ask for on the desktop: granted exactly when a
  // notification server answers.
  void requestPermission(std::function<void(bool granted)> done) override;
  void post(const QString& title, const QString& body) override;

  // `body` as the server should receive it.
  static QString bodyFor(const QString& body, bool serverReadsMarkup);

 private:
  QDBusConnection bus_;
};

}  // namespace tarnwick
