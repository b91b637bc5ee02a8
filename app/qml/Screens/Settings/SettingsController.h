#pragma once
// The settings panes' actions as a QML type: one per settings view, given
// the application model.
#include <QtQml/qqmlregistration.h>

#include "model/settings/SettingsPanes.h"

namespace tarnwick {

class SettingsController : public SettingsPanes {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SettingsController(QObject* parent = nullptr) : SettingsPanes(parent) {}
};

}  // namespace tarnwick
