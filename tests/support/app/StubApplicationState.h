#pragma once
// An application that is always in front, installed in ~/Applications, with an
// environment the test sets.
#include "model/platform/ApplicationState.h"

namespace tarnwick::test {

class StubApplicationState : public ApplicationState {
 public:
  // `home` is the home folder; the environment starts with HOME set to it.
  explicit StubApplicationState(std::filesystem::path home);

  bool isActive() const override { return true; }
  std::filesystem::path bundlePath() const override { return home_ / "Applications" / "Tarnwick.app"; }
  std::filesystem::path homeDirectory() const override { return home_; }
  std::map<std::string, std::string> environment() const override { return environment_; }

  std::map<std::string, std::string>& env() { return environment_; }

 private:
  std::filesystem::path home_;
  std::map<std::string, std::string> environment_;
};

}  // namespace tarnwick::test
