// The desktop-portal reader of the system appearance. The bus cases need a
// private session bus: ctest runs this program under dbus-run-session with
// TARNWICK_TEST_DBUS=1 for them; elsewhere they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include "platform/PortalAppearance.h"

namespace tarnwick {
namespace {

// A stand-in for the desktop portal's Settings interface.
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  // Settings by group and key. A pair that is absent is answered with an error, so an empty map
  // acts as a portal that knows no settings.
  std::map<std::pair<QString, QString>, QVariant> values;

  // Stores the value before announcing it, so a reader that answers the signal with a new Read
  // gets the same value.
  void change(const QString& group, const QString& key, const QVariant& value) {
    values[{group, key}] = value;
    // The signal carries one variant layer where Read gives two: 1u arrives here as variant(1u),
    // but from Read as variant(variant(1u)). A reader has to unwrap both forms.
    emit SettingChanged(group, key, QDBusVariant(value));
  }

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    const auto it = values.find({group, key});
    if (it == values.end()) {
      // Once an error reply is sent, Qt sends no normal reply, so the empty value returned next is
      // not delivered.
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting"));
      return {};
    }
    // Like the real portal: the value wrapped in one more variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(it->second)));
  }

 signals:
  void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

// Puts the fake portal on the session bus for one test and takes it off afterwards. Tests fill
// portal.values before they create a PortalAppearance, so that its first reads find them.
class PortalAppearanceBus : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves out the test body, but TearDown still runs, with portalBus_ null.
    if (!std::getenv("TARNWICK_TEST_DBUS")) GTEST_SKIP() << "needs a private session bus (dbus-run-session)";
    portalBus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")));
    ASSERT_TRUE(portalBus_->isConnected());
    ASSERT_TRUE(portalBus_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The name is claimed after the object is exported, so whoever finds the service also finds
    // its settings.
    ASSERT_TRUE(portalBus_->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
  }

  void TearDown() override {
    // Null when SetUp skipped; there is then nothing to take down.
    if (!portalBus_) return;
    portalBus_->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    portalBus_->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    // Drops this handle before the connection is closed by name, so that the next test can open
    // "fake-portal" afresh.
    portalBus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
  }

  FakePortal portal;

 private:
  std::unique_ptr<QDBusConnection> portalBus_;
};

TEST_F(PortalAppearanceBus, ReadsTheSchemeAndFollowsChanges) {
  portal.values[{kAppearance, "color-scheme"}] = QVariant::fromValue(1u);
  PortalAppearance appearance;
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  // The values come in through the event loop after construction. Going from the default false to
  // dark is a change, so the signal marks the moment when the scheme is known.
  ASSERT_TRUE(changed.wait(30000));
  EXPECT_TRUE(appearance.prefersDark());
  // Contrast and animations aren't set in this test; their reads fail and the defaults stay.
  EXPECT_FALSE(appearance.highContrast());
  EXPECT_FALSE(appearance.reduceMotion());

  // Starts the count at zero, so the change from 1 to 0 below is signal number one.
  changed.clear();
  portal.change(kAppearance, "color-scheme", QVariant::fromValue(0u));
  ASSERT_TRUE(changed.wait(30000));
  EXPECT_FALSE(appearance.prefersDark());
  // One change, one signal; a repeat of the same value says nothing.
  portal.change(kAppearance, "color-scheme", QVariant::fromValue(0u));
  // The count has to stay at 1: the step from 1 to 0 gave one signal, and the repeated 0 must add
  // none within 200 ms.
  EXPECT_TRUE(test::quietFor(200, [&] { return changed.count() != 1; }));

  // "Prefer light" (2) is not dark either.
  portal.change(kAppearance, "color-scheme", QVariant::fromValue(2u));
  EXPECT_TRUE(test::quietFor(200, [&] { return appearance.prefersDark(); }));
}

TEST_F(PortalAppearanceBus, ReadsContrastAndAnimations) {
  // The setting has the opposite sense of the property: animations off means reduceMotion is true.
  portal.values[{QStringLiteral("org.gnome.desktop.interface"), "enable-animations"}] = false;
  portal.values[{kAppearance, "contrast"}] = QVariant::fromValue(1u);
  PortalAppearance appearance;
  // The two values are read by separate calls, so one changed signal may come when only one of
  // them is in. Waiting for both avoids relying on their order.
  EXPECT_TRUE(QTest::qWaitFor([&] { return appearance.reduceMotion() && appearance.highContrast(); }, 5000));
  EXPECT_FALSE(appearance.prefersDark());

  // Created after both starting values have arrived, so the waits below see only the changes made
  // here.
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  portal.change(QStringLiteral("org.gnome.desktop.interface"), "enable-animations", true);
  // Each change is waited for before the next is made, which ties each signal to one setting.
  ASSERT_TRUE(changed.wait(30000));
  EXPECT_FALSE(appearance.reduceMotion());
  portal.change(kAppearance, "contrast", QVariant::fromValue(0u));
  ASSERT_TRUE(changed.wait(30000));
  EXPECT_FALSE(appearance.highContrast());
  // The GNOME accessibility key also asks for high contrast.
  portal.change(QStringLiteral("org.gnome.desktop.a11y.interface"), "high-contrast", true);
  ASSERT_TRUE(changed.wait(30000));
  // The portal's own contrast value is 0 by now, so the accessibility key alone accounts for the
  // result.
  EXPECT_TRUE(appearance.highContrast());
}

TEST_F(PortalAppearanceBus, AMissingPortalKeepsTheDefaults) {
  // Nothing is set: every read is answered with an error.
  PortalAppearance appearance;
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  // A failed read leaves the value at its default, which is no change and so must give no signal.
  EXPECT_TRUE(test::quietFor(300, [&] { return changed.count() != 0; }));
  EXPECT_FALSE(appearance.prefersDark());
  EXPECT_FALSE(appearance.highContrast());
  EXPECT_FALSE(appearance.reduceMotion());
}

// Uses no fixture and has the reverse skip condition, so it runs just where the bus tests don't.
TEST(PortalAppearance, WithoutABusTheDefaultsHoldAtOnce) {
  if (std::getenv("TARNWICK_TEST_DBUS")) GTEST_SKIP() << "runs without a bus";
  PortalAppearance appearance;
  QSignalSpy changed(&appearance, &SystemAppearance::changed);
  // Read before the event loop has had a turn: the defaults must be there straight after
  // construction. The wait at the end then catches a signal that comes late.
  EXPECT_FALSE(appearance.prefersDark());
  EXPECT_FALSE(appearance.highContrast());
  EXPECT_FALSE(appearance.reduceMotion());
  EXPECT_TRUE(test::quietFor(200, [&] { return changed.count() != 0; }));
}

}  // namespace
}  // namespace tarnwick

#include "PortalAppearanceTest.moc"
#include "support/app/QuietFor.h"
