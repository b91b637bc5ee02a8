/*
 * Keeps four flags in step with the desktop's settings: it asks the portal for each one at
 * construction and then follows SettingChanged. Both paths unwrap the value and end in apply,
 * which picks the flag, stores it and emits changed when one of the public answers differs. The
 * reads don't block: until a reply arrives, or when there is no bus, the defaults hold.
 */
#include "platform/PortalAppearance.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarnwick {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");

// Settings.Read wraps the value in a variant, and older portals wrap it twice.
QVariant unwrap(QVariant value) {
  // Peels until a plain value is left; a value that was never wrapped passes through as it is.
  while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

PortalAppearance::PortalAppearance(QObject* parent) : PortalAppearance(QDBusConnection::sessionBus(), parent) {}

PortalAppearance::PortalAppearance(const QDBusConnection& bus, QObject* parent)
    : SystemAppearance(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  // The slot's QDBusVariant argument is matched by its registered type name.
  qRegisterMetaType<QDBusVariant>();
  // Subscribed before the first reads, so a change made while they are under way is still
  // reported.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  read(kAppearance, QStringLiteral("color-scheme"));
  read(kAppearance, QStringLiteral("contrast"));
  // GNOME's own high-contrast switch is read beside the portal's contrast and kept in a separate
  // flag, so neither overwrites the other.
  read(kA11y, QStringLiteral("high-contrast"));
  read(kInterfaceGroup, QStringLiteral("enable-animations"));
}

PortalAppearance::~PortalAppearance() {
  if (bus_.isConnected()) {
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
  }
}

void PortalAppearance::read(const QString& group, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  call << group << key;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    // A portal without this setting answers with an error: the default stays.
    if (reply.isError()) return;
    apply(group, key, unwrap(reply.argumentAt(0)));
  });
}

void PortalAppearance::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
  apply(group, key, unwrap(value.variant()));
}

void PortalAppearance::apply(const QString& group, const QString& key, const QVariant& value) {
  if (!value.isValid()) return;
  bool* target = nullptr;
  bool next = false;
  if (group == kAppearance && key == QLatin1String("color-scheme")) {
    target = &dark_;
    // Only 1 means dark: 0 and 2 both give false, so a move between them stops at the comparison
    // below.
    next = value.toUInt() == 1;
  } else if (group == kAppearance && key == QLatin1String("contrast")) {
    target = &portalContrast_;
    next = value.toUInt() == 1;
  } else if (group == kA11y && key == QLatin1String("high-contrast")) {
    target = &gnomeContrast_;
    next = value.toBool();
  } else if (group == kInterfaceGroup && key == QLatin1String("enable-animations")) {
    target = &reduceMotion_;
    // The setting says animations are on while the flag says to reduce them, so the value is
    // inverted.
    next = !value.toBool();
  }
  // SettingChanged also reports settings not followed here; those leave target null.
  if (!target || *target == next) return;
  // Taken before the store, since the signal follows the getters' answers: a flag that changes
  // without moving an answer stays silent.
  const bool before[] = {prefersDark(), highContrast(), reduceMotion()};
  *target = next;
  if (before[0] != prefersDark() || before[1] != highContrast() || before[2] != reduceMotion()) emit changed();
}

}  // namespace tarnwick
