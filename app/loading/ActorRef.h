#pragma once
// How one person or agent is drawn: a tile in the actor's colour with its
// initials, and a name beside it.

#include <string>

namespace tarnwick {

struct ActorRef {
  // The actor id: an agent's id, "human" for the person, "git" for the commit
  // scanner, or any other id found in a stored row.
  std::string id;
  std::string displayName;
  std::string initials;
  // Hexadecimal RGB, "#RRGGBB" as an agent row stores it or "RRGGBB" for the
  // person and for ids no agent row names; colour parsing drops one "#".
  std::string hueHex;

  bool operator==(const ActorRef&) const = default;
};

}  // namespace tarnwick
