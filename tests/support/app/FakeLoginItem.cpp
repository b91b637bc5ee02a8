#include "support/app/FakeLoginItem.h"

namespace tarnwick::test {

bool FakeLoginItem::setEnabled(bool enabled) {
  if (failNext) {
    failNext = false;
    return false;
  }
  enabled_ = enabled;
  return true;
}

}  // namespace tarnwick::test
