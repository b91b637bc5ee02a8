/*
 * Guards one connection's identity, working directory and roots with a single mutex, handing them
 * out as a copied CallContext.
 */
#include "mcp/SessionState.h"

#include "data/Enums.h"

namespace tarnwick {

SessionState::SessionState(std::optional<std::string> cwd)
    : agentId_(Actor::human), cwd_(std::move(cwd)) {}

void SessionState::identify(const std::string& agentId, const std::string& sessionId,
                            const std::optional<std::string>& cwd) {
  std::lock_guard lock(mutex_);
  agentId_ = agentId;
  sessionId_ = sessionId;
  // Without a new folder, the one given at construction stays.
  if (cwd) cwd_ = cwd;
}

bool SessionState::rootsLoaded() const {
  std::lock_guard lock(mutex_);
  return rootsLoaded_;
}

void SessionState::setRoots(std::vector<std::string> roots) {
  std::lock_guard lock(mutex_);
  roots_ = std::move(roots);
  // Set for an empty list too, so a client without roots isn't asked again until clearRoots.
  rootsLoaded_ = true;
}

void SessionState::clearRoots() {
  std::lock_guard lock(mutex_);
  roots_.clear();
  rootsLoaded_ = false;
}

CallContext SessionState::context() const {
  std::lock_guard lock(mutex_);
  return CallContext{agentId_, sessionId_, cwd_, roots_};
}

}  // namespace tarnwick
