#pragma once
// The agents the first-run guide names as connected: those connected since
// the application started (in connect-table order), then the agents the
// sidebar lists, each name once.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loading/AgentRowVM.h"
#include "loading/ConnectState.h"

namespace tarnwick::ConnectedAgentNames {

// One connectable agent: its id (the key of `states`) and its name.
struct Entry {
  std::string id;
  std::string name;
};

// The names of the entries whose state is done, in table order, followed by
// the display names of `agentRows` (row order) not already in the list
// (exact comparison). Empty before any connection and without agent rows.
std::vector<std::string> list(const std::vector<Entry>& connectTable, const std::map<std::string, ConnectState>& states,
                              const std::vector<AgentRowVM>& agentRows);

}  // namespace tarnwick::ConnectedAgentNames
