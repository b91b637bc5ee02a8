/*
 * Makes one blocking ShowItems call and reports whether the file manager answered it without an
 * error.
 */
#include "platform/FileManagerShowItems.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

namespace tarnwick {

bool FileManagerShowItems::reveal(const std::filesystem::path& item) {
  if (item.empty()) return false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                     QStringLiteral("/org/freedesktop/FileManager1"),
                                     QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  const QString uri = QUrl::fromLocalFile(QString::fromStdString(item.string())).toString(QUrl::FullyEncoded);
  // ShowItems(as uris, s startup_id): no startup notification id.
  call << QStringList{uri} << QString();
  // Waits up to 5000 ms; a timeout or failure comes back as an error message, which isn't a
  // ReplyMessage, so the result is false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace tarnwick
