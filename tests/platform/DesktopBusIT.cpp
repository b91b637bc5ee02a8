// The desktop services over a private session bus of the test's own, with a
// notification server and a file manager played by the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/DesktopFileManagerReveal.h"
#include "support/TempEnv.h"
#include "DesktopBusFakes.h"

namespace tarnwick::test {
namespace {

class DesktopBusIT : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without forking, the daemon stays the direct child of this QProcess, so TearDown can stop
    // it. The address goes to descriptor 1, standard output, where the next lines read it.
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 10000));
    address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  // Qt keeps connections by name for the whole process. Unless these names are dropped, the next
  // test's connect("client") would get the old connection to a stopped daemon instead of one to
  // its own.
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
  // The fake lives in this thread, so the wait keeps the event loop turning until the call has
  // reached its slot.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.shown.size() == 1; }, 5000));
  EXPECT_TRUE(result);
  ASSERT_EQ(fake.shown.size(), 1);
  EXPECT_EQ(fake.shown[0], "file:///home/pat/My%20Project/backups");

  // With the service name gone and an opener that doesn't exist, both ways of showing a folder
  // fail, and the calls must report it. The second client has its own name, which TearDown doesn't
  // know, so it is closed here.
  ASSERT_TRUE(server.unregisterService("org.freedesktop.FileManager1"));
  DesktopFileManagerReveal nobody(connect("client2"), "tarnwick-test-no-such-opener");
  EXPECT_FALSE(nobody.reveal("/tmp"));
  EXPECT_FALSE(nobody.showFolder("/tmp"));
  QDBusConnection::disconnectFromBus("client2");
}

TEST_F(DesktopBusIT, WithoutAFileManagerTheFolderGoesToTheDefaultOpenerAsOneArgument) {
  TempDir dir;
  // A name that a shell would split or run. Split at its spaces, the path would reach the opener
  // as five arguments, from ".../My" to "$(id)", and the log would hold five lines instead of one.
  const std::filesystem::path folder = dir / "My Project; touch pwned $(id)";
  std::filesystem::create_directories(folder);
  const std::filesystem::path item = folder / "tarnwick.sqlite";
  std::ofstream(item) << "x";
  const std::filesystem::path log = dir / "opened";
  const std::filesystem::path opener = dir / "opener";
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log.string() << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Before the opener has run there is no log file; the stream then yields no lines and the count
  // is 0, so this can be polled at once.
  auto opened = [&] {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };

  DesktopFileManagerReveal reveal(connect("client"), QString::fromStdString(opener.string()));
  // An item's own folder, then a folder itself, each as one whole argument.
  EXPECT_TRUE(reveal.reveal(item));
  // The first opener must have written its line before the second starts, so each count belongs to
  // one call.
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 1; }, 5000));
  EXPECT_TRUE(reveal.showFolder(folder));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() == 2; }, 5000));
  EXPECT_EQ(opened(), (std::vector<std::string>{folder.string(), folder.string()}));
}

}  // namespace
}  // namespace tarnwick::test

