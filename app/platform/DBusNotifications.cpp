/*
 * Sends posts at once when the server's markup support is known; until then they wait in waiting_
 * while one GetCapabilities call runs, and its answer sends them in order or drops them. The
 * outcome sits in markup_, which send reads to decide on escaping. Notifications about a task are
 * kept in tasks_ under the id the server returns, which is how a later ActionInvoked finds the
 * task to open. Replies and signals need a running event loop.
 */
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

DBusNotifications::DBusNotifications(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // These slots are matched by their signature strings, so the argument types must stay those the
  // bus signals carry.
  bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
  bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
              SLOT(notificationClosed(uint, uint)));
}

DBusNotifications::~DBusNotifications() = default;

void DBusNotifications::requestPermission(std::function<void(bool granted)> done) {
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
    watcher->deleteLater();
    // Any answer but an error grants permission; the capabilities in it are not read here and
    // markup_ stays as it was.
    done(!watcher->isError());
  });
}

void DBusNotifications::post(const QString& title, const QString& body) { postAboutTask(title, body, QString()); }

void DBusNotifications::postAboutTask(const QString& title, const QString& body, const QString& taskId) {
  if (markup_ == Markup::yes || markup_ == Markup::no) {
    send({title, body, taskId});
    return;
  }
  waiting_.append({title, body, taskId});
  askCapabilities();
}

void DBusNotifications::actionInvoked(uint id, const QString& action) {
  const auto task = tasks_.constFind(id);
  if (task == tasks_.constEnd() || action != QStringLiteral("default")) return;
  // Copied before the erase, which leaves the iterator dangling; erasing before the opener runs
  // means one id opens its task once.
  const QString taskId = *task;
  tasks_.erase(task);
  if (taskOpener_) taskOpener_(taskId);
}

// A closed id is forgotten, so no old task is attached if the server hands the number out again.
void DBusNotifications::notificationClosed(uint id, uint) { tasks_.remove(id); }

void DBusNotifications::askCapabilities() {
  // Posts arriving while the question is out only join waiting_, so a single call is in flight.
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
    // Set before the loop, because send reads markup_ to choose between escaped and plain bodies.
    markup_ = reply.value().contains(QStringLiteral("body-markup")) ? Markup::yes : Markup::no;
    for (const Waiting& notification : waiting) send(notification);
  });
}

void DBusNotifications::send(const Waiting& notification) {
  QDBusMessage message = call("Notify");
  // The icon by its theme name (./run installs it); the desktop entry lets
  // the server group, badge and raise by application.
  const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("tarnwick")}};
  // "default" is the click on the notification itself; servers that draw
  // actions as buttons show the label.
  const QStringList actions = notification.taskId.isEmpty()
                                  ? QStringList()
                                  : QStringList{QStringLiteral("default"), QStringLiteral("Open Task")};
  // An id of 0 asks for a new notification instead of replacing one, and -1 leaves the display
  // time to the server.
  message << QStringLiteral("Tarnwick") << uint(0) << QStringLiteral("tarnwick") << notification.title
          << NotificationBody::forServer(notification.body, markup_ == Markup::yes) << actions << hints << int(-1);
  if (notification.taskId.isEmpty()) {
    QDBusConnection::sessionBus().asyncCall(message);
    return;
  }
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, taskId = notification.taskId] {
    watcher->deleteLater();
    QDBusPendingReply<uint> reply = *watcher;
    // The id is known only from this reply; an error brings none to store.
    if (!reply.isError()) tasks_.insert(reply.value(), taskId);
  });
}

}  // namespace tarnwick
