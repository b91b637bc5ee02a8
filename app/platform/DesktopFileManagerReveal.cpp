#include "platform/DesktopFileManagerReveal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QUrl>

namespace tarnwick {

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");

}  // namespace

DesktopFileManagerReveal::DesktopFileManagerReveal(QDBusConnection bus) : bus_(std::move(bus)) {}

bool DesktopFileManagerReveal::reveal(const std::filesystem::path& item) {
  return send(QStringLiteral("ShowItems"), item);
}

bool DesktopFileManagerReveal::showFolder(const std::filesystem::path& folder) {
  return send(QStringLiteral("ShowFolders"), folder);
}

bool DesktopFileManagerReveal::send(const QString& method, const std::filesystem::path& path) {
  QDBusConnectionInterface* daemon = bus_.isConnected() ? bus_.interface() : nullptr;
  if (!daemon) return false;
  // Only the bus daemon is asked synchronously; the file manager's own answer
  // is not awaited, so a slow one never holds up the window.
  bool available = daemon->isServiceRegistered(service).value();
  if (!available) {
    const QDBusReply<QStringList> activatable = daemon->call(QStringLiteral("ListActivatableNames"));
    available = activatable.isValid() && activatable.value().contains(service);
  }
  if (!available) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     service, method);
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
  call << QStringList{uri} << QString();
  return bus_.send(call);
}

}  // namespace tarnwick
