#pragma once
// One in-progress task as the menu-bar menu lists it.
#include <string>

namespace tarnwick {

struct MenuTaskVM {
  std::string id;
  std::string key;  // "?" stands for the prefix when the project is unknown
  std::string title;
  std::string projectName;  // empty when unknown
  // The assignee agent's stored hue ("#RRGGBB"), or "6A717C" without an agent.
  std::string hueHex;

  bool operator==(const MenuTaskVM&) const = default;
};

}  // namespace tarnwick
