#pragma once
// A SystemAppearance whose three values a test sets; each real change emits
// `changed()` once, as the desktop reader does.
#include "model/platform/SystemAppearance.h"

namespace tarnwick::test {

class FakeSystemAppearance : public SystemAppearance {
  Q_OBJECT
 public:
  using SystemAppearance::SystemAppearance;

  bool prefersDark() const override { return dark_; }
  bool highContrast() const override { return highContrast_; }
  bool reduceMotion() const override { return reduceMotion_; }

  void setPrefersDark(bool dark);
  void setHighContrast(bool highContrast);
  void setReduceMotion(bool reduceMotion);
  // All three at once, with at most one `changed()`.
  void set(bool dark, bool highContrast, bool reduceMotion);

 private:
  bool dark_ = false;
  bool highContrast_ = false;
  bool reduceMotion_ = false;
};

}  // namespace tarnwick::test
