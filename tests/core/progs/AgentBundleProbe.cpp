// Prints the bundle this program believes it runs from, so tests can copy it
// into a bundle layout and check the answer.
#include <cstdio>

#include "core/agentsetup/HelperLocator.h"

int main() {
  std::printf("%s\n", tarnwick::HelperLocator::mainBundle().c_str());
  return 0;
}
