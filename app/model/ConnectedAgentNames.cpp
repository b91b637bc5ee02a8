/*
 * Builds one list of names by taking finished connections first and then adding sidebar agents
 * whose names are not yet present.
 */
#include "model/ConnectedAgentNames.h"

#include <algorithm>

namespace tarnwick::ConnectedAgentNames {

std::vector<std::string> list(const std::vector<Entry>& connectTable, const std::map<std::string, ConnectState>& states,
                              const std::vector<AgentRowVM>& agentRows) {
  std::vector<std::string> names;
  for (const Entry& entry : connectTable) {
    const auto state = states.find(entry.id);
    // An entry without a stored state counts as not connected.
    if (state != states.end() && state->second.kind == ConnectState::Kind::done) names.push_back(entry.name);
  }
  for (const AgentRowVM& row : agentRows) {
    // names grows inside this loop, so two rows with the same display name add it once.
    if (std::find(names.begin(), names.end(), row.actor.displayName) == names.end()) {
      names.push_back(row.actor.displayName);
    }
  }
  return names;
}

}  // namespace tarnwick::ConnectedAgentNames
