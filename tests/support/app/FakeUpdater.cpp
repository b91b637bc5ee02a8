#include "support/app/FakeUpdater.h"

namespace tarnwick::test {

void FakeUpdater::setCanCheck(bool can) {
  if (canCheck_ == can) return;
  // Stored before the signal, so a slot asking canCheckForUpdates() reads the new value.
  canCheck_ = can;
  emit canCheckForUpdatesChanged();
}

}  // namespace tarnwick::test
