#pragma once
// The application as a model test wants it: active or not, a bundle path, a
// home folder and an environment map, all settable.
#include <filesystem>
#include <map>
#include <string>

#include "model/platform/ApplicationState.h"

namespace tarnwick::test {

class TestApplicationState : public ApplicationState {
  Q_OBJECT
 public:
  // Home from $HOME, the process environment, the bundle in the build tree.
  TestApplicationState();
  ~TestApplicationState() override;

  bool isActive() const override { return active_; }
  std::filesystem::path bundlePath() const override { return bundle_; }
  std::filesystem::path homeDirectory() const override { return home_; }
  std::map<std::string, std::string> environment() const override { return environment_; }

  void setActive(bool active);
  void setBundlePath(std::filesystem::path bundle) { bundle_ = std::move(bundle); }
  void setHome(std::filesystem::path home) { home_ = std::move(home); }
  std::map<std::string, std::string>& env() { return environment_; }

 private:
  bool active_ = false;
  std::filesystem::path bundle_;
  std::filesystem::path home_;
  std::map<std::string, std::string> environment_;
};

}  // namespace tarnwick::test
