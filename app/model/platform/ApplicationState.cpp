#include "model/platform/ApplicationState.h"

namespace tarnwick {

ApplicationState::~ApplicationState() = default;

}  // namespace tarnwick
