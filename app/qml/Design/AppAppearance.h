#pragma once
// The application's one appearance, shared by every window and engine: the
// scheme the shell forces from the person's preference, else the desktop's,
// with the desktop's contrast and reduce-motion settings. The colour, shadow
// and motion singletons follow it and re-emit their tokens when it changes.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/DynamicColor.h"
#include "model/design/ForcedScheme.h"

namespace tarnwick {

class SystemAppearance;

class AppAppearance : public QObject, public SharedSingleton<AppAppearance> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // "system", "light" or "dark"; other texts read as "system".
  Q_PROPERTY(QString forcedScheme READ forcedSchemeText WRITE setForcedScheme NOTIFY forcedSchemeChanged)
  Q_PROPERTY(bool dark READ dark NOTIFY changed)
  Q_PROPERTY(bool highContrast READ highContrast NOTIFY changed)
  Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY changed)

 public:
  // Follows `system` (not owned; may be null for the defaults: light, normal
  // contrast, motion on). Emits `changed` when the result differs.
  void setSystemAppearance(SystemAppearance* system);
  void setForcedScheme(const QString& scheme);
  void setForcedScheme(ForcedScheme scheme);

  QString forcedSchemeText() const;
  Appearance appearance() const { return appearance_; }
  bool dark() const { return appearance_.dark; }
  bool highContrast() const { return appearance_.highContrast; }
  bool reduceMotion() const { return reduceMotion_; }

 signals:
  // The appearance or reduce motion changed (only on a real change).
  void changed();
  void forcedSchemeChanged();

 private:
  friend class SharedSingleton<AppAppearance>;
  explicit AppAppearance(QObject* parent = nullptr);
  void update();

  QPointer<SystemAppearance> system_;
  QMetaObject::Connection systemConnection_;
  ForcedScheme forced_ = ForcedScheme::system;
  Appearance appearance_;
  bool reduceMotion_ = false;
};

}  // namespace tarnwick
