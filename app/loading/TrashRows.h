#pragma once
// The trash sheet's rows. They have no equality on purpose: the sheet is
// redrawn on every load.
#include <string>

namespace tarnwick {

struct TrashRowVM {
  std::string id;
  std::string key;
  std::string title;
  std::string deletedText;
};

struct TrashProjectRowVM {
  std::string id;
  std::string name;
  std::string prefix;
  std::string deletedText;
};

}  // namespace tarnwick
