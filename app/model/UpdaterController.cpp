/*
 * Starts the updater during construction or not at all; the test runner's variable counts even
 * with an empty value.
 */
#include "model/UpdaterController.h"

namespace tarnwick {

UpdaterController::UpdaterController(Updater& updater, bool enabled,
                                     const std::map<std::string, std::string>& environment)
    : updater_(updater), started_(enabled && environment.count("XCTestConfigurationFilePath") == 0) {
  if (started_) updater_.start();
}

}  // namespace tarnwick
