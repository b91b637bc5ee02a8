#pragma once
// Application state a test sets: active or not, bundle, home, environment.
#include "model/platform/ApplicationState.h"

namespace tarnwick::test {

class FakeApplicationState : public ApplicationState {
  Q_OBJECT
 public:
  // Active, the bundle "<home>/Applications/Tarnwick.app", $HOME as home and
  // the process environment.
  explicit FakeApplicationState(QObject* parent = nullptr);

  bool isActive() const override { return active_; }
  std::filesystem::path bundlePath() const override { return bundle_; }
  std::filesystem::path homeDirectory() const override { return home_; }
  std::map<std::string, std::string> environment() const override { return environment_; }

  void setActive(bool active);
  void setBundlePath(std::filesystem::path bundle) { bundle_ = std::move(bundle); }
  void setHomeDirectory(std::filesystem::path home) { home_ = std::move(home); }
  void setEnvironment(std::map<std::string, std::string> environment) { environment_ = std::move(environment); }

 private:
  bool active_ = true;
  std::filesystem::path bundle_;
  std::filesystem::path home_;
  std::map<std::string, std::string> environment_;
};

}  // namespace tarnwick::test
