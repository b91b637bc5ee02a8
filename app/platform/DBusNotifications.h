#pragma once
// Desktop notifications through org.freedesktop.Notifications on the session
// bus. Nothing is awaited: the server's capabilities are asked once
// (asynchronously) before the first notification, and each Notify call is
// sent without waiting for its answer. Without a server nothing is shown and
// nothing fails. Every notification names the application's themed icon and
// desktop entry ("tarnwick"); one about a task carries a default action,
// and the server's ActionInvoked for it opens that task.
#include <QHash>
#include <QObject>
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
  void postAboutTask(const QString& title, const QString& body, const QString& taskId) override;

 private slots:
  void actionInvoked(uint id, const QString& action);
  void notificationClosed(uint id, uint reason);

 private:
  struct Waiting {
    QString title;
    QString body;
    QString taskId;
  };
  void askCapabilities();
  void send(const Waiting& notification);

  enum class Markup { unknown, asking, yes, no };
  Markup markup_ = Markup::unknown;
  QVector<Waiting> waiting_;
  // The task of each shown notification that has one, by the server's id.
  QHash<uint, QString> tasks_;
};

}  // namespace tarnwick
