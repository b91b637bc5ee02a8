/*
 * Stands in for two desktop services: each slot stores what arrived over D-Bus in public lists
 * that a test reads back, and the class-info strings set the interface names under which the slots
 * are exported. One Notify call appends to five lists, so the same index describes the same
 * notification in all of them. Neither object puts itself on a bus; a test must register the
 * object and its service name on a connection first.
 */
#pragma once
// A notification server and a file manager played by the tests, exported on
// a private session bus.
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace tarnwick::test {

class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList capabilities;
  QStringList bodies;
  QStringList titles;
  QStringList appIcons;
  QList<QStringList> actions;
  QList<QVariantMap> hints;

  // What the server sends when the person clicks notification `id`.
  void click(QObject* bus, uint id) { (void)bus; emit ActionInvoked(id, QStringLiteral("default")); }

 signals:
  void ActionInvoked(uint id, const QString& actionKey);
  void NotificationClosed(uint id, uint reason);

 public slots:
  QStringList GetCapabilities() { return capabilities; }
  QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion) {
    vendor = "test";
    version = "1";
    protocolVersion = "1.2";
    return "fake";
  }
  uint Notify(const QString&, uint, const QString& appIcon, const QString& summary, const QString& body,
              const QStringList& notificationActions, const QVariantMap& notificationHints, int) {
    titles << summary;
    bodies << body;
    appIcons << appIcon;
    actions << notificationActions;
    hints << notificationHints;
    // The size is taken after the append, so the first notification gets id 1 and id n is entry n
    // - 1.
    return static_cast<uint>(bodies.size());
  }
};

class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  QStringList shown;

 public slots:
  // Adds the URIs one by one, so a single call with two URIs raises the size by 2.
  void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

}  // namespace tarnwick::test
