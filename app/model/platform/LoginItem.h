#pragma once
// Starting the application when the person logs in.
namespace tarnwick {

// Where the registration stands. Only `enabled` starts the application.
enum class LoginItemStatus { notRegistered, enabled, requiresApproval, notFound };

class LoginItem {
 public:
  virtual ~LoginItem();
  // The registration as the system reports it now.
  virtual LoginItemStatus status() const = 0;
  // Registers or unregisters the application; returns false when that failed
  // (the state is then whatever status() reports).
  virtual bool setEnabled(bool enabled) = 0;
};

}  // namespace tarnwick
