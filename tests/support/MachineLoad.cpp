/*
 * Turns the machine's current load per core into a factor that stretches a quiet-machine time
 * bound and never shrinks it.
 */
#include "support/MachineLoad.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace tarnwick::test {

double machineLoadFactor() {
  double load[1] = {0};
  if (::getloadavg(load, 1) != 1) return 1.0;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // A load of 12 on 8 cores gives 1.5, turning 200 ms into 300 ms.
  return std::max(1.0, load[0] / cores);
}

std::chrono::milliseconds allowForLoad(std::chrono::milliseconds quietBound) {
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(quietBound.count() * machineLoadFactor()));
}

}  // namespace tarnwick::test
