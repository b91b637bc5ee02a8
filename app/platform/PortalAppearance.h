#pragma once
// The desktop's looks and motion settings on Linux, read from the desktop
// portal (org.freedesktop.portal.Settings) on the session bus and kept live by
// its SettingChanged signal:
//   org.freedesktop.appearance color-scheme   1 = dark
//   org.freedesktop.appearance contrast       1 = high
//   org.gnome.desktop.a11y.interface high-contrast   true = high
//   org.gnome.desktop.interface enable-animations    false = reduce motion
// Reads are asynchronous, so start-up never waits on the bus. Until answers
// arrive, and for good without a bus or portal, the defaults hold: light,
// normal contrast, motion on.
#include <optional>

#include <QDBusConnection>
#include <QDBusVariant>

#include "model/platform/SystemAppearance.h"

namespace tarnwick {

class PortalAppearance : public SystemAppearance {
  Q_OBJECT
 public:
  // Reads from the session bus.
  explicit PortalAppearance(QObject* parent = nullptr);
  PortalAppearance(const QDBusConnection& bus, QObject* parent);
  ~PortalAppearance() override;

  bool prefersDark() const override { return dark_; }
  bool highContrast() const override { return portalContrast_ || gnomeContrast_; }
  bool reduceMotion() const override { return reduceMotion_; }

 private slots:
  void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& group, const QString& key);
  // Applies one setting; emits changed() when a value the app reads changed.
  void apply(const QString& group, const QString& key, const QVariant& value);

  QDBusConnection bus_;
  bool dark_ = false;
  bool portalContrast_ = false;
  bool gnomeContrast_ = false;
  bool reduceMotion_ = false;
};

}  // namespace tarnwick
