#pragma once
// The settings panes' actions as a QML type: one per settings view, given
// the application model.
#include <QtQml/qqmlregistration.h>

#include "model/settings/SettingsPanes.h"

namespace tarnwick {

// The panes' actions live in the model library, which stays free of QML; they
// are described here so the linter knows what SettingsController inherits
// (the base is named in full for the same reason).
struct SettingsPanesQmlType {
  Q_GADGET
  QML_FOREIGN(tarnwick::SettingsPanes)
  QML_ANONYMOUS
};

class SettingsController : public tarnwick::SettingsPanes {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SettingsController(QObject* parent = nullptr) : SettingsPanes(parent) {}
};

}  // namespace tarnwick
