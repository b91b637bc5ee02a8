// Notifications over a private session bus (run under dbus-run-session with
// TARNWICK_TEST_DBUS=1), against a fake notification server registered on it.
#include <cstdlib>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "core/WriterInputs.h"
#include "model/AppModel.h"
#include "platform/DBusNotifications.h"
#include "platform/NotificationBody.h"
#include "DesktopBusFakes.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "model/MenuLists.h"
#include "support/app/QuietFor.h"

namespace tarnwick {

namespace {

using test::FakeNotificationServer;

// Each test that needs a server makes a fake one, sets its capabilities and then calls serve(), so
// the client never meets a server that is only half set up.
class DBusNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("TARNWICK_TEST_DBUS")) GTEST_SKIP() << "needs its own session bus (dbus-run-session)";
  }
  // Registers the server on a connection of its own, as a separate program would.
  void serve(FakeNotificationServer& server) {
    server_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-server"));
    // The object is registered before the service name, so a client that finds the name also finds
    // something to answer it.
    ASSERT_TRUE(server_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(server_.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp and after the test without a server, where serve()
    // was never called and there is nothing to undo.
    if (!server_.isConnected()) return;
    server_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    server_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
  }
  // Starts as an unconnected placeholder, which is what the isConnected() check in TearDown relies
  // on.
  QDBusConnection server_{QString()};
};

TEST_F(DBusNotificationsTest, AMarkupServerGetsTheAgentNameEscaped) {
  FakeNotificationServer server;
  server.capabilities = {QStringLiteral("body"), QStringLiteral("body-markup")};
  serve(server);
  DBusNotifications notifications;
  notifications.post(QStringLiteral("Tarnwick"), QStringLiteral("<b>X</b> & Y completed TW-3"));
  // Posting returns before the server has the message, so the test runs the event loop until it
  // arrives, for five seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies.size() == 1; }, 5000));
  EXPECT_EQ(server.titles.front().toStdString(), "Tarnwick");
  // This server announces "body-markup", so the angle brackets and the ampersand have to be
  // escaped, or the agent's name would be read as formatting.
  EXPECT_EQ(server.bodies.front().toStdString(), "&lt;b&gt;X&lt;/b&gt; &amp; Y completed TW-3");
  bool granted = false;
  // The answer comes through the callback, which writes to a local variable; the wait below keeps
  // that variable alive until then.
  notifications.requestPermission([&](bool answer) { granted = answer; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return granted; }, 5000));
}

TEST_F(DBusNotificationsTest, TheModelNamesTheAgentInPlainText) {
  FakeNotificationServer server;
  server.capabilities = {QStringLiteral("body-markup")};
  serve(server);
  test::TempDir root;
  test::ScopedEnv support("TARNWICK_SUPPORT_DIR", root.path().string());
  auto database = TarnwickDatabase::open(root / "tarnwick.sqlite");
  Writer writer(database);
  writer.ensureAgent("xy", "<b>X</b> & Y", "XY", "#112233", std::nullopt);
  const Project project = writer.createProject("App", std::nullopt, std::string("TW"), "human").project;
  const auto tasks = writer.addTasks(project.id, {TaskInput("a"), TaskInput("b"), TaskInput("c")}, "human");

  test::FakeClock clock{std::chrono::system_clock::now()};
  test::FakeApplicationState application;
  application.setActive(false);
  DBusNotifications notifications;
  Platform platform;
  platform.clock = &clock;
  platform.application = &application;
  platform.notifications = &notifications;
  AppModel model(database, AppModel::defaultYou(), false, std::nullopt, platform);
  // Written straight to the store, so the model has to pick it up from there.
  QSettings().setValue("notificationsEnabled", true);
  // This first check has to finish before the task changes. One body in all is expected later, so
  // what was on the board beforehand is not announced.
  QFuture<void> primed = model.menus().checkAgentNotifications();
  ASSERT_TRUE(QTest::qWaitFor([&] { return primed.isFinished(); }, 5000));
  TaskUpdate done;
  done.status = TaskStatus::done;
  // Done in the name of "xy", the agent whose display name holds markup. The third task added is
  // the TW-3 of the expected text.
  writer.updateTask(tasks[2].id, done, "xy");
  model.menus().checkAgentNotifications();
  // Removed before the next ASSERT, which leaves the test when it fails and would otherwise leave
  // the setting on.
  QSettings().remove("notificationsEnabled");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies.size() == 1; }, 5000));
  EXPECT_EQ(server.titles.front().toStdString(), "Tarnwick");
  // The agent's name is a directional isolate inside our sentence.
  EXPECT_EQ(server.bodies.front().toStdString(), "\u2068&lt;b&gt;X&lt;/b&gt; &amp; Y\u2069 completed TW-3");
  // The application's icon and entry, and a click that opens the task.
  EXPECT_EQ(server.appIcons.front().toStdString(), "tarnwick");
  EXPECT_EQ(server.hints.front().value("desktop-entry").toString().toStdString(), "tarnwick");
  // Actions come in pairs of key and label; "default" is the key sent back for a click on the
  // notification itself.
  EXPECT_EQ(server.actions.front(), (QStringList{"default", "Open Task"}));
  QStringList opened;
  notifications.setTaskOpener([&](const QString& id) { opened << id; });
  // The server's id is known once its answer to Notify is in; a click
  // before that has nothing to open.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Clicks again on each round of the wait, since early clicks are dropped. The wait ends
        // with the first one that opens something.
        server.click(nullptr, 1);
        return !opened.isEmpty();
      },
      5000));
  // Keeps watching for a while after the click, because a second opening could arrive late.
  EXPECT_TRUE(test::quietFor(100, [&] { return opened.size() != 1; })) << "one click opens more than once";
  EXPECT_EQ(opened, QStringList{QString::fromStdString(tasks[2].id)});
  // A notification that is not ours, or another action, opens nothing.
  emit server.ActionInvoked(99, QStringLiteral("default"));
  EXPECT_TRUE(test::quietFor(100, [&] { return opened.size() != 1; }));
}

TEST_F(DBusNotificationsTest, APlainServerGetsTheTextAsItIs) {
  FakeNotificationServer server;
  // Without "body-markup" the text must go out unescaped, or people would see "&lt;" in place of a
  // bracket.
  server.capabilities = {QStringLiteral("body")};
  serve(server);
  DBusNotifications notifications;
  notifications.post(QStringLiteral("Tarnwick"), QStringLiteral("<b>X</b> & Y completed TW-3"));
  notifications.post(QStringLiteral("Tarnwick"), QStringLiteral("Codex reported bug TW-4"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies.size() == 2; }, 5000));
  EXPECT_EQ(server.bodies.front().toStdString(), "<b>X</b> & Y completed TW-3");
  // Not about a task: the icon and entry, no action to click.
  EXPECT_EQ(server.appIcons.front().toStdString(), "tarnwick");
  EXPECT_EQ(server.hints.front().value("desktop-entry").toString().toStdString(), "tarnwick");
  // This text was posted without a task, so there is nothing for a click to open.
  EXPECT_TRUE(server.actions.front().isEmpty());
}

TEST_F(DBusNotificationsTest, WithoutAServerNothingHappens) {
  DBusNotifications notifications;
  notifications.post(QStringLiteral("Tarnwick"), QStringLiteral("lost"));
  // An optional tells "no answer yet" from "answered no", which a plain bool starting at false
  // could not.
  std::optional<bool> granted;
  notifications.requestPermission([&](bool answer) { granted = answer; });
  // A missing server must still produce an answer, or the caller would wait for its callback
  // without end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return granted.has_value(); }, 5000));
  EXPECT_FALSE(*granted);
}

}  // namespace
}  // namespace tarnwick

