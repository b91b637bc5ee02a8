/*
 * Records each request before deciding its outcome; a failed one leaves the status as it was.
 */
#include "support/app/FakeLoginItem.h"

namespace tarnwick::test {

bool FakeLoginItem::setEnabled(bool enabled) {
  calls.push_back(enabled);
  if (failAlways || failNext) {
    failNext = false;
    return false;
  }
  status_ = enabled ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
  return true;
}

}  // namespace tarnwick::test
