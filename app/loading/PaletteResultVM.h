#pragma once
// One row of the search palette.
#include <optional>
#include <string>

namespace tarnwick {

struct PaletteResultVM {
  std::string id;  // the task's, bug's, plan's or note's id
  std::string kind;  // "task", "bug", "plan", "note"
  std::optional<std::string> key;  // PREFIX-N in front of the title
  std::string title;
  std::string snippet;  // empty when there is none

  bool operator==(const PaletteResultVM&) const = default;
};

}  // namespace tarnwick
