/*
 * The three single setters pass their new value and the two current ones to set(), so comparing,
 * storing and signalling happen in one place.
 */
#include "support/app/FakeSystemAppearance.h"

namespace tarnwick::test {

void FakeSystemAppearance::setPrefersDark(bool dark) { set(dark, highContrast_, reduceMotion_); }

void FakeSystemAppearance::setHighContrast(bool highContrast) { set(dark_, highContrast, reduceMotion_); }

void FakeSystemAppearance::setReduceMotion(bool reduceMotion) { set(dark_, highContrast_, reduceMotion); }

void FakeSystemAppearance::set(bool dark, bool highContrast, bool reduceMotion) {
  if (dark == dark_ && highContrast == highContrast_ && reduceMotion == reduceMotion_) return;
  // All three fields are stored before the signal, so a slot reading them sees the new state.
  dark_ = dark;
  highContrast_ = highContrast;
  reduceMotion_ = reduceMotion;
  emit changed();
}

}  // namespace tarnwick::test
