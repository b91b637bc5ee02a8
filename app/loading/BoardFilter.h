#pragma once
// The board toolbar's filter and the narrowing it applies to a board.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/BoardVM.h"

namespace tarnwick {

struct BoardFilter {
  enum class Kind { all, tasks, bugs };
  enum class Creator { all, human, agents };

  Kind kind = Kind::all;
  std::optional<int> priorityMax = std::nullopt;  // keep cards whose priority number is at most this
  Creator creator = Creator::all;
  bool blockedOnly = false;
  std::optional<std::string> tag = std::nullopt;  // exact, case-sensitive, whole tag
  std::optional<std::string> milestone = std::nullopt;  // exact milestone name

  bool operator==(const BoardFilter&) const = default;

  // True when any field differs from its default.
  bool isActive() const;

  // Raw values as the menus show them, in menu order: "All", "Tasks", "Bugs"
  // and "Anyone", "You", "Agents". Any other text gives nothing.
  static std::string_view rawValue(Kind kind);
  static std::string_view rawValue(Creator creator);
  static std::optional<Kind> kindFromRaw(std::string_view text);
  static std::optional<Creator> creatorFromRaw(std::string_view text);
  static const std::vector<Kind>& allKinds();
  static const std::vector<Creator>& allCreators();
};

// The board with each column narrowed to the cards that pass `filter`, in
// their order; columns stay (possibly empty) and every other field, the
// counts included, is copied unchanged. An inactive filter returns `board`.
BoardVM filteredBoard(const BoardVM& board, const BoardFilter& filter);

}  // namespace tarnwick
