#pragma once
// One agent in the agents settings pane. No equality: the pane is redrawn on
// every load.
#include <string>

#include "loading/ActorRef.h"

namespace tarnwick {

struct AgentAdminRowVM {
  std::string id;
  ActorRef actor;
  std::string displayName;
  bool hidden = false;
  bool deletable = false;  // the agent has no history
};

}  // namespace tarnwick
