#pragma once
// The actor lookup of one load: every agent the load read plus the person, by
// actor id, with a drawable fallback for ids that no agent row names.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Agent.h"
#include "loading/ActorRef.h"

namespace tarnwick {

struct ActorDirectory {
  // Hue of the person and of every id missing from the directory.
  static constexpr std::string_view fallbackHue = "4A505C";

  std::unordered_map<std::string, ActorRef> byID;
  ActorRef you;

  // `you` first, then each agent in the order given; a later entry with the
  // same id replaces an earlier one (an agent "human" replaces the person in
  // `byID` while `you` keeps its value). Hidden agents are drawn like any other.
  ActorDirectory(const std::vector<Agent>& agents, ActorRef you);

  // The entry for `id`, or one built from the id alone: the id as name, its
  // first two characters upper-cased as initials, the fallback hue. Never
  // stores the fallback.
  ActorRef actor(std::string_view id) const;
};

}  // namespace tarnwick
