// The tray on a desktop's StatusNotifierItem host: a watcher played by the
// test on a private session bus (dbus-run-session, TARNWICK_TEST_DBUS) with a
// private X server (TARNWICK_TEST_X11), as a panel sees the application. A
// plain click on the icon (the item's Activate) brings the main window
// forward, hidden or not. Not yet in ctest: about one run in three ends
// in a crash inside the test program that is still to be explained. By hand:
//   dbus-run-session -- env TARNWICK_TEST_X11=1 TARNWICK_TEST_DBUS=1
//     build/bin/shell_tests --gtest_filter='TrayBusTest.*'
#include <cstdlib>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMenu>
#include <QMutex>
#include <QThread>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/ShellFixture.h"
#include "shell/TrayHost.h"
#include "shell/TarnwickApp.h"
#include "support/app/PrivateXServer.h"

namespace tarnwick::test {

// The panel's side: registers items and says a host is there.
class FakeStatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const {
    QMutexLocker lock(&mutex_);
    return registered_;
  }

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    QMutexLocker lock(&mutex_);
    // An item registers by its bus name or by its path on the sender.
    registered_ << (service.startsWith('/') ? message.service() + service : service);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 private:
  mutable QMutex mutex_;
  QStringList registered_;
};

namespace {

class TrayBusTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!std::getenv("TARNWICK_TEST_DBUS") || !PrivateXServer::wanted())
      GTEST_SKIP() << "needs a private session bus and X server (TARNWICK_TEST_DBUS, TARNWICK_TEST_X11)";
    // The panel answers from a thread of its own: the application asks it
    // synchronously whether a host is there.
    panelThread_.start();
    watcher = new FakeStatusNotifierWatcher;
    watcher->moveToThread(&panelThread_);
    watcherBus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-panel"));
    ASSERT_TRUE(watcherBus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(watcherBus_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
  }
  void TearDown() override {
    if (watcherBus_.isConnected()) {
      watcherBus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
      watcherBus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
      QDBusConnection::disconnectFromBus(QStringLiteral("fake-panel"));
    }
    if (watcher) QMetaObject::invokeMethod(watcher, [w = watcher] { delete w; }, Qt::BlockingQueuedConnection);
    panelThread_.quit();
    panelThread_.wait();
  }

  FakeStatusNotifierWatcher* watcher = nullptr;
  QThread panelThread_;
  QDBusConnection watcherBus_{QString()};
};

TEST_F(TrayBusTest, AClickOnTheIconShowsRaisesAndActivatesTheMainWindow) {
  openDatabase();
  SystemTrayHost systemTray;
  ASSERT_TRUE(systemTray.available()) << "the panel's watcher is on the bus";
  otherTray = &systemTray;
  TarnwickApp& shell = start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items().isEmpty(); }, 10000));
  const QString item = watcher->items().front();
  const QString service = item.section('/', 0, 0);
  const QString path = item.contains('/') ? '/' + item.section('/', 1) : QStringLiteral("/StatusNotifierItem");

  // Hidden (the window closed into the tray), then clicked.
  window()->close();
  ASSERT_FALSE(window()->isVisible());
  QDBusMessage activate = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.kde.StatusNotifierItem"),
                                                         QStringLiteral("Activate"));
  activate << 10 << 10;
  watcherBus_.asyncCall(activate);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->isVisible(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->isActive(); }, 10000));
  EXPECT_TRUE(shell.model()->windowVisible());

  // Shown behind another window: the click brings it back on top.
  shell.setSettingsOpen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.settingsWindow()->isActive(); }, 10000));
  watcherBus_.asyncCall(activate);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window()->isActive(); }, 10000));
}

}  // namespace
}  // namespace tarnwick::test

#include "TrayBusTest.moc"
