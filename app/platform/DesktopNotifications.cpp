/*
 * Sends each post in two steps: it asks the server for its capabilities, and the handler of that
 * answer sends Notify with a body to suit. Nothing is cached or awaited, so each post asks anew,
 * and an error at the first step drops it.
 */
#include "platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace tarnwick {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Runs `done` with the reply once it arrives, on the GUI thread.
template <class Reply, class F>
void whenAnswered(QDBusPendingCall call, F done) {
  // The watcher has no parent and the handler no context object, so done runs even if the
  // DesktopNotifications is already gone.
  auto* watcher = new QDBusPendingCallWatcher(call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [done](QDBusPendingCallWatcher* finished) {
    Reply reply = *finished;
    done(reply);
    finished->deleteLater();
  });
}

}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

QString DesktopNotifications::bodyFor(const QString& body, bool serverReadsMarkup) {
  return serverReadsMarkup ? body.toHtmlEscaped() : body;
}

void DesktopNotifications::requestPermission(std::function<void(bool)> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
  // The four strings mirror the reply's signature; an answer of another shape counts as an error.
  whenAnswered<QDBusPendingReply<QString, QString, QString, QString>>(
      bus_.asyncCall(call), [done](const QDBusPendingReply<QString, QString, QString, QString>& reply) {
        if (done) done(!reply.isError());
      });
}

void DesktopNotifications::post(const QString& title, const QString& body) {
  QDBusMessage capabilities =
      QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
  // Copied for the handler, which may outlive this object and so doesn't capture it.
  QDBusConnection bus = bus_;
  whenAnswered<QDBusPendingReply<QStringList>>(
      bus_.asyncCall(capabilities), [bus, title, body](const QDBusPendingReply<QStringList>& reply) {
        if (reply.isError()) return;
        const bool markup = reply.value().contains(QStringLiteral("body-markup"));
        QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
        // 0 asks for a new notification and -1 leaves the display time to the server; the casts
        // fix the D-Bus types as unsigned and signed.
        notify << QStringLiteral("Tarnwick") << static_cast<uint>(0) << QString() << title << bodyFor(body, markup)
               << QStringList() << QVariantMap() << static_cast<int>(-1);
        bus.call(notify, QDBus::NoBlock);
      });
}

}  // namespace tarnwick
