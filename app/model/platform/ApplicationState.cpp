/*
 * Detects a test runner by the presence of a variable in environment(), whatever its value.
 */
#include "model/platform/ApplicationState.h"

namespace tarnwick {

ApplicationState::~ApplicationState() = default;

bool ApplicationState::underTestRunner() const { return environment().count("XCTestConfigurationFilePath") > 0; }

}  // namespace tarnwick
