/*
 * Fills a map from the person and the agents in the constructor, then answers lookups with copies,
 * building an actor on the spot for an id without an entry.
 */
#include "loading/ActorDirectory.h"

#include "loading/DisplayText.h"

namespace tarnwick {

ActorDirectory::ActorDirectory(const std::vector<Agent>& agents, ActorRef person) : you(std::move(person)) {
  byID.reserve(agents.size() + 1);
  // Reads the member because `person` has already been moved from.
  byID[you.id] = you;
  for (const Agent& agent : agents) {
    byID[agent.id] = ActorRef{agent.id, agent.displayName, agent.initials, agent.hue};
  }
}

ActorRef ActorDirectory::actor(std::string_view id) const {
  if (auto found = byID.find(std::string(id)); found != byID.end()) return found->second;
  return ActorRef{std::string(id), std::string(id), DisplayText::uppercasedPrefix(id, 2),
                  std::string(fallbackHue)};
}

}  // namespace tarnwick
