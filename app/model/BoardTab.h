#pragma once
// The main window's views of a project, in toolbar order. The raw value is
// also the tab's title.
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class BoardTab { overview, board, list, plans, bugs };

namespace BoardTabs {
// "Overview", "Board", "List", "Plans", "Bugs".
std::string_view rawValue(BoardTab tab);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<BoardTab> fromRaw(std::string_view text);
const std::vector<BoardTab>& all();
}  // namespace BoardTabs

}  // namespace tarnwick
