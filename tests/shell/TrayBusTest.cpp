// The tray on a desktop's StatusNotifierItem host: a watcher played by the
// test on a private session bus (dbus-run-session, TARNWICK_TEST_DBUS) with a
// private X server (TARNWICK_TEST_X11), as a panel sees the application. A
// plain click on the icon (the item's Activate) brings the main window
// forward, hidden or not, and the menu the panel reads over D-Bus shows the
// rows as written. ctest runs them as ShellTrayBus.OnPrivateSessionBus; by
// hand:
//   dbus-run-session -- env TARNWICK_TEST_X11=1 TARNWICK_TEST_DBUS=1
//     build/bin/shell_tests --gtest_filter='TrayBusTest.*'
#include <cstdlib>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenu>
#include <QMutex>
#include <QThread>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

#include "model/MenuLists.h"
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
    // The application holds the tray host and reaches it as it goes (and
    // the tray's icon holds the exported menu): the application goes first.
    app.reset();
    systemTray.reset();
    if (watcherBus_.isConnected()) {
      watcherBus_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
      watcherBus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
      QDBusConnection::disconnectFromBus(QStringLiteral("fake-panel"));
    }
    if (watcher) QMetaObject::invokeMethod(watcher, [w = watcher] { delete w; }, Qt::BlockingQueuedConnection);
    panelThread_.quit();
    panelThread_.wait();
  }

  // Starts the shell on a database with the desktop's tray and waits until
  // its item is registered with the panel.
  void startOnTheTray() {
    openDatabase();
    systemTray = std::make_unique<SystemTrayHost>();
    ASSERT_TRUE(systemTray->available()) << "the panel's watcher is on the bus";
    otherTray = systemTray.get();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->items().isEmpty(); }, 10000));
  }

  // Calls the application as the panel does and waits for the answer; the
  // application answers from this thread's event loop, so the call must
  // not block it.
  QDBusMessage callApplication(const QDBusMessage& call) {
    QDBusPendingCall pending = watcherBus_.asyncCall(call, 10000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) return {};
    return pending.reply();
  }

  // The item the application registered: its bus name and object path.
  std::pair<QString, QString> registeredItem() const {
    const QString item = watcher->items().front();
    return {item.section('/', 0, 0),
            item.contains('/') ? '/' + item.section('/', 1) : QStringLiteral("/StatusNotifierItem")};
  }

  // The desktop's tray, as the application uses it; made by a test.
  std::unique_ptr<SystemTrayHost> systemTray;
  FakeStatusNotifierWatcher* watcher = nullptr;
  QThread panelThread_;
  QDBusConnection watcherBus_{QString()};
};

// One entry of a com.canonical.dbusmenu layout: (id, properties, children).
struct MenuLayoutEntry {
  int id = 0;
  QVariantMap properties;
  std::vector<MenuLayoutEntry> children;
};

MenuLayoutEntry readLayout(const QDBusArgument& argument) {
  MenuLayoutEntry entry;
  argument.beginStructure();
  argument >> entry.id >> entry.properties;
  argument.beginArray();
  while (!argument.atEnd()) {
    QDBusVariant child;
    argument >> child;
    entry.children.push_back(readLayout(child.variant().value<QDBusArgument>()));
  }
  argument.endArray();
  argument.endStructure();
  return entry;
}

// A label as a dbusmenu host shows it: "__" is an underscore, a lone "_"
// marks the next character as the mnemonic and is not shown.
QString shownLabel(const QString& label) {
  QString shown;
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label.at(i) == QLatin1Char('_')) {
      if (i + 1 < label.size() && label.at(i + 1) == QLatin1Char('_')) ++i;
      else continue;
    }
    shown += label.at(i);
  }
  return shown;
}

TEST_F(TrayBusTest, AClickOnTheIconShowsRaisesAndActivatesTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(startOnTheTray());
  TarnwickApp& shell = *app;
  const auto [service, path] = registeredItem();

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

TEST_F(TrayBusTest, TheExportedMenuShowsStoredTitlesAsWritten) {
  ASSERT_NO_FATAL_FAILURE(startOnTheTray());
  TarnwickApp& shell = *app;
  const auto [service, path] = registeredItem();

  const std::vector<std::string> titles{"R&D", "R&D & more", "snake_case_name", "__init__ & R&D_x", "&",
                                        "ends with &", "_&_", "&&", "plain"};
  std::vector<MenuTaskVM> rows;
  for (size_t i = 0; i < titles.size(); ++i)
    rows.push_back(MenuTaskVM{"t" + std::to_string(i), "TW-" + std::to_string(40 + i), titles[i], "Alpha", ""});
  shell.model()->menus().setInProgress(rows);

  // The menu's object, as the panel finds it: the item's Menu property.
  QDBusMessage getMenu = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
  getMenu << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
  const QDBusMessage menuReply = callApplication(getMenu);
  ASSERT_EQ(menuReply.type(), QDBusMessage::ReplyMessage) << menuReply.errorMessage().toStdString();
  const QString menuPath = menuReply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  ASSERT_FALSE(menuPath.isEmpty());

  QStringList shown;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QDBusMessage getLayout = QDBusMessage::createMethodCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                                QStringLiteral("GetLayout"));
        getLayout << 0 << -1 << QStringList();
        const QDBusMessage reply = callApplication(getLayout);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) return false;
        const MenuLayoutEntry root = readLayout(reply.arguments().at(1).value<QDBusArgument>());
        shown.clear();
        for (const MenuLayoutEntry& child : root.children) {
          if (child.properties.value(QStringLiteral("type")).toString() == QStringLiteral("separator")) continue;
          shown << shownLabel(child.properties.value(QStringLiteral("label")).toString());
        }
        return shown.size() == static_cast<qsizetype>(titles.size()) + 3;
      },
      10000));
  for (size_t i = 0; i < titles.size(); ++i) {
    const QString row = QStringLiteral("TW-%1  ").arg(40 + i) + QChar(0x2068) + QString::fromStdString(titles[i]) +
                        QChar(0x2069);
    EXPECT_EQ(shown.at(static_cast<qsizetype>(i)).toStdString(), row.toStdString());
  }
  EXPECT_EQ(shown.mid(static_cast<qsizetype>(titles.size())).join('|').toStdString(),
            "Quick add…|Open Tarnwick|Quit Tarnwick");
}

}  // namespace
}  // namespace tarnwick::test

#include "TrayBusTest.moc"
