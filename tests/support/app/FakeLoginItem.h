#pragma once
// A log-in registration in memory; `failNext` makes the next change fail.
#include "model/platform/LoginItem.h"

namespace tarnwick::test {

class FakeLoginItem : public LoginItem {
 public:
  bool isEnabled() const override { return enabled_; }
  bool setEnabled(bool enabled) override;

  bool failNext = false;

 private:
  bool enabled_ = false;
};

}  // namespace tarnwick::test
