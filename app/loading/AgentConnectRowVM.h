#pragma once
// One agent's row in the connect-agents sheet and the agents pane.
#include <string>

#include "loading/ActorRef.h"
#include "loading/ConnectState.h"

namespace tarnwick {

struct AgentConnectRowVM {
  std::string id;  // the agent's actor id
  ActorRef actor;
  std::string name;
  std::string note;  // the line under the name
  ConnectState state;

  bool operator==(const AgentConnectRowVM&) const = default;
};

}  // namespace tarnwick
