#pragma once
// The state of one MCP connection, shared by the initialize hook, the
// roots-changed notification and every tool call. Every method takes the
// object's lock, so fields are read and written one caller at a time.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mcp/CallContext.h"

namespace tarnwick {

class SessionState {
 public:
  // agentId "human", no session, the server's working directory, no roots.
  explicit SessionState(std::optional<std::string> cwd);
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;

  // Records the identified agent and its session; cwd only when given.
  void identify(const std::string& agentId, const std::string& sessionId,
                const std::optional<std::string>& cwd);

  bool rootsLoaded() const;
  // Stores the roots and marks them loaded.
  void setRoots(std::vector<std::string> roots);
  // Forgets the roots so the next tool call asks the client again.
  void clearRoots();

  // A copy of agent, session, working directory and roots.
  CallContext context() const;

 private:
  mutable std::mutex mutex_;
  std::string agentId_;
  std::optional<std::string> sessionId_;
  std::optional<std::string> cwd_;
  std::vector<std::string> roots_;
  bool rootsLoaded_ = false;
};

}  // namespace tarnwick
