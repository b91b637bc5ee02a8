#pragma once
// The running Qt application and this process as the model sees them.
#include "model/platform/ApplicationState.h"

namespace tarnwick {

class DesktopApplicationState : public ApplicationState {
  Q_OBJECT
 public:
  // Needs the QGuiApplication to exist; follows its application state.
  explicit DesktopApplicationState(QObject* parent = nullptr);

  bool isActive() const override;
  std::filesystem::path bundlePath() const override;
  std::filesystem::path homeDirectory() const override;
  std::map<std::string, std::string> environment() const override;
};

}  // namespace tarnwick
