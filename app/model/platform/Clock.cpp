/*
 * Virtual destructors let waits and clocks be destroyed through base pointers.
 */
#include "model/platform/Clock.h"

namespace tarnwick {

ClockWait::~ClockWait() = default;
Clock::~Clock() = default;

}  // namespace tarnwick
