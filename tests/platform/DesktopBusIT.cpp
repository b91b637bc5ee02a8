// The desktop services over a private session bus of the test's own, with a
// notification server and a file manager played by the test.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/DesktopFileManagerReveal.h"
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

