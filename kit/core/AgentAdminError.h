#pragma once
// Raised by Writer::deleteAgent when the agent still has history (activity,
// assigned tasks or token usage). It carries no sentence of its own: the
// caller decides what to show, so what() is only a short technical tag.

#include <stdexcept>

namespace tarnwick {

class AgentAdminError : public std::runtime_error {
 public:
  enum class Case { hasHistory };

  static AgentAdminError hasHistory() { return AgentAdminError(Case::hasHistory); }

  Case kind() const noexcept { return kind_; }
  friend bool operator==(const AgentAdminError& a, const AgentAdminError& b) noexcept {
    return a.kind_ == b.kind_;
  }

 private:
  explicit AgentAdminError(Case kind) : std::runtime_error("hasHistory"), kind_(kind) {}
  Case kind_;
};

}  // namespace tarnwick
