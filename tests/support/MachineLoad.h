#pragma once
// Time bounds for a machine that may be busy. A test that waits for a state
// waits as long as it takes (its deadline only ends a wait that would never
// succeed); a test that bounds how long something takes states the bound of
// a quiet machine and widens it by how loaded the machine is right now.
#include <chrono>

namespace tarnwick::test {

// The one-minute load average per core, at least 1.
double machineLoadFactor();

// `quietBound` widened by machineLoadFactor().
std::chrono::milliseconds allowForLoad(std::chrono::milliseconds quietBound);

}  // namespace tarnwick::test
