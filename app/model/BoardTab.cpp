/*
 * Keeps the text of each tab in one switch and finds a tab from text by searching the list with
 * that same switch, so a tab left out of the list has no way back from its text.
 */
#include "model/BoardTab.h"

#include "model/RawValues.h"

namespace tarnwick::BoardTabs {

std::string_view rawValue(BoardTab tab) {
  switch (tab) {
    case BoardTab::overview: return "Overview";
    case BoardTab::board: return "Board";
    case BoardTab::list: return "List";
    case BoardTab::plans: return "Plans";
    case BoardTab::bugs: return "Bugs";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Board";
}

std::optional<BoardTab> fromRaw(std::string_view text) { return RawValues::find(all(), rawValue, text); }

const std::vector<BoardTab>& all() {
  static const std::vector<BoardTab> tabs{BoardTab::overview, BoardTab::board, BoardTab::list, BoardTab::plans,
                                          BoardTab::bugs};
  return tabs;
}

}  // namespace tarnwick::BoardTabs
