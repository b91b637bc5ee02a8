#pragma once
// Who is calling a tool and from which folders: a copy of the connection's
// session state taken once the roots are known.

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

struct CallContext {
  std::string agentId;                   // "human" until an agent is identified
  std::optional<std::string> sessionId;  // absent when no session was started
  std::optional<std::string> cwd;        // the helper's working directory
  std::vector<std::string> roots;        // the client's root folders, in its order

  bool operator==(const CallContext&) const = default;
};

}  // namespace tarnwick
