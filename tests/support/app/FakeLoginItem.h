#pragma once
// A log-in registration in memory that records every change asked of it.
// `failNext` makes the next change fail, `failAlways` every change.
#include <vector>

#include "model/platform/LoginItem.h"

namespace tarnwick::test {

class FakeLoginItem : public LoginItem {
 public:
  LoginItemStatus status() const override { return status_; }
  bool setEnabled(bool enabled) override;
  void setStatus(LoginItemStatus status) { status_ = status; }

  bool failNext = false;
  bool failAlways = false;
  // The wanted value of each setEnabled call, in order.
  std::vector<bool> calls;

 private:
  LoginItemStatus status_ = LoginItemStatus::notRegistered;
};

}  // namespace tarnwick::test
