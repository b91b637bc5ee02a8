#pragma once
// Owns the decision whether the software updater starts: only when the
// application asks for it (not in capture mode) and no test runner is named
// in the environment. Checks the person asks for go to the updater directly.
#include <map>
#include <string>

#include "model/platform/Updater.h"

namespace tarnwick {

class UpdaterController {
 public:
  UpdaterController(Updater& updater, bool enabled, const std::map<std::string, std::string>& environment);
  UpdaterController(const UpdaterController&) = delete;
  UpdaterController& operator=(const UpdaterController&) = delete;

  Updater& updater() const { return updater_; }
  // Whether the automatic schedule was started.
  bool started() const { return started_; }

 private:
  Updater& updater_;
  bool started_ = false;
};

}  // namespace tarnwick
