#include "platform/DesktopFileManagerReveal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tarnwick {

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");

}  // namespace

DesktopFileManagerReveal::DesktopFileManagerReveal(QDBusConnection bus, QString opener)
    : bus_(std::move(bus)), opener_(std::move(opener)) {}

bool DesktopFileManagerReveal::reveal(const std::filesystem::path& item) {
  if (send(QStringLiteral("ShowItems"), item)) return true;
  // Without a file manager to select the item, its folder is the nearest
  // thing to show; a folder given as the item is shown itself.
  std::error_code error;
  return open(std::filesystem::is_directory(item, error) ? item : item.parent_path());
}

bool DesktopFileManagerReveal::showFolder(const std::filesystem::path& folder) {
  return send(QStringLiteral("ShowFolders"), folder) || open(folder);
}

bool DesktopFileManagerReveal::open(const std::filesystem::path& folder) const {
  if (folder.empty()) return false;
  const QString program = QStandardPaths::findExecutable(opener_);
  if (program.isEmpty()) return false;
  // The folder is one argument of a fixed argument vector: no shell reads it.
  return QProcess::startDetached(program, {QString::fromStdString(folder.string())});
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
