#pragma once
// One open project as the quick-add panel's picker offers it.
#include <string>

namespace tarnwick {

struct MenuProjectVM {
  std::string id;
  std::string name;
  std::string keyPrefix;

  bool operator==(const MenuProjectVM&) const = default;
};

}  // namespace tarnwick
