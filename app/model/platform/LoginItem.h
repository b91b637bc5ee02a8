#pragma once
// Starting the application when the person logs in.
namespace tarnwick {

class LoginItem {
 public:
  virtual ~LoginItem();
  // Whether the application is registered to start at log-in.
  virtual bool isEnabled() const = 0;
  // Registers or unregisters it; returns false when that failed (the state is
  // then whatever isEnabled() reports).
  virtual bool setEnabled(bool enabled) = 0;
};

}  // namespace tarnwick
