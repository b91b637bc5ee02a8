#pragma once
// One agent in the sidebar.

#include <string>

#include "loading/ActorRef.h"

namespace tarnwick {

struct AgentRowVM {
  std::string id;  // the agent's id
  ActorRef actor;
  // "Working on KEY", "Active now" or "Idle for <n>m|h|d" / "Idle for a while".
  std::string statusLine;

  bool operator==(const AgentRowVM&) const = default;
};

}  // namespace tarnwick
