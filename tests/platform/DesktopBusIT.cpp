// The desktop services over a private session bus of the test's own, with a
// notification server and a file manager played by the test.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/DesktopFileManagerReveal.h"
#include "platform/DesktopNotifications.h"
#include "DesktopBusFakes.h"

namespace tarnwick::test {
namespace {

class DesktopBusIT : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 10000));
    address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus("client");
    QDBusConnection::disconnectFromBus("server");
    daemon.terminate();
    daemon.waitForFinished(5000);
  }
  QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }

  QProcess daemon;
  QString address;
};

TEST_F(DesktopBusIT, NotificationsArePlainTextWhateverTheServerReads) {
  QDBusConnection server = connect("server");
  ASSERT_TRUE(server.isConnected());
  FakeNotificationServer fake;
  ASSERT_TRUE(server.registerObject("/org/freedesktop/Notifications", &fake, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));

  DesktopNotifications notifications(connect("client"));
  bool answered = false;
  bool granted = false;
  notifications.requestPermission([&](bool ok) {
    answered = true;
    granted = ok;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
  EXPECT_TRUE(granted);

  notifications.post("Claude finished TW-45", "Fix <b>parser</b> & tests");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.bodies.size() == 1; }, 5000));
  EXPECT_EQ(fake.bodies[0], "Fix <b>parser</b> & tests");
  EXPECT_EQ(fake.titles[0], "Claude finished TW-45");

  fake.capabilities = {"body", "body-markup"};
  notifications.post("Bug reported", "Fix <b>parser</b> & tests");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.bodies.size() == 2; }, 5000));
  EXPECT_EQ(fake.bodies[1], "Fix &lt;b&gt;parser&lt;/b&gt; &amp; tests");
}

TEST_F(DesktopBusIT, WithoutAServerPermissionIsRefusedAndPostingDoesNothing) {
  DesktopNotifications notifications(connect("client"));
  bool answered = false;
  bool granted = true;
  notifications.requestPermission([&](bool ok) {
    answered = true;
    granted = ok;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
  EXPECT_FALSE(granted);
  notifications.post("title", "body");
}

TEST_F(DesktopBusIT, RevealAsksTheFileManagerToShowTheItemByItsUri) {
  QDBusConnection server = connect("server");
  FakeFileManager fake;
  ASSERT_TRUE(server.registerObject("/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(server.registerService("org.freedesktop.FileManager1"));
  DesktopFileManagerReveal reveal(connect("client"));
  const bool result = reveal.reveal("/home/pat/My Project/backups");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.shown.size() == 1; }, 5000));
  EXPECT_TRUE(result);
  ASSERT_EQ(fake.shown.size(), 1);
  EXPECT_EQ(fake.shown[0], "file:///home/pat/My%20Project/backups");

  ASSERT_TRUE(server.unregisterService("org.freedesktop.FileManager1"));
  DesktopFileManagerReveal nobody(connect("client2"));
  EXPECT_FALSE(nobody.reveal("/tmp"));
  QDBusConnection::disconnectFromBus("client2");
}

}  // namespace
}  // namespace tarnwick::test

