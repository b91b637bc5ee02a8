#include "platform/DBusNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/NotificationBody.h"

namespace tarnwick {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(service, path, interface, method); }

}  // namespace

DBusNotifications::DBusNotifications(QObject* parent) : QObject(parent) {}

DBusNotifications::~DBusNotifications() = default;

void DBusNotifications::requestPermission(std::function<void(bool granted)> done) {
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
    watcher->deleteLater();
    done(!watcher->isError());
  });
}

void DBusNotifications::post(const QString& title, const QString& body) {
  if (markup_ == Markup::yes || markup_ == Markup::no) {
    send(title, body);
    return;
  }
  waiting_.append({title, body});
  askCapabilities();
}

void DBusNotifications::askCapabilities() {
  if (markup_ == Markup::asking) return;
  markup_ = Markup::asking;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    watcher->deleteLater();
    QDBusPendingReply<QStringList> reply = *watcher;
    const auto waiting = std::exchange(waiting_, {});
    if (reply.isError()) {
      // No server: these are dropped, and the next post asks again.
      markup_ = Markup::unknown;
      return;
    }
    markup_ = reply.value().contains(QStringLiteral("body-markup")) ? Markup::yes : Markup::no;
    for (const auto& [title, body] : waiting) send(title, body);
  });
}

void DBusNotifications::send(const QString& title, const QString& body) {
  QDBusMessage message = call("Notify");
  message << QStringLiteral("Tarnwick") << uint(0) << QString() << title
          << NotificationBody::forServer(body, markup_ == Markup::yes) << QStringList() << QVariantMap() << int(-1);
  QDBusConnection::sessionBus().asyncCall(message);
}

}  // namespace tarnwick
