#pragma once
// Desktop notifications through org.freedesktop.Notifications on the session
// bus. Nothing is awaited: the server's capabilities are asked once
// (asynchronously) before the first notification, and each Notify call is
// sent without waiting for its answer. Without a server nothing is shown and
// nothing fails.
#include <QObject>
#include <QPair>
#include <QVector>

#include "model/platform/UserNotifications.h"

namespace tarnwick {

class DBusNotifications : public QObject, public UserNotifications {
  Q_OBJECT
 public:
  explicit DBusNotifications(QObject* parent = nullptr);
  ~DBusNotifications() override;

  // True when a notification server answers on the session bus.
  void requestPermission(std::function<void(bool granted)> done) override;
  // Title as the summary, the body as plain text; shown at once.
  void post(const QString& title, const QString& body) override;

 private:
  void askCapabilities();
  void send(const QString& title, const QString& body);

  enum class Markup { unknown, asking, yes, no };
  Markup markup_ = Markup::unknown;
  QVector<QPair<QString, QString>> waiting_;
};

}  // namespace tarnwick
