#include "model/BoardTab.h"

namespace tarnwick::BoardTabs {

std::string_view rawValue(BoardTab tab) {
  switch (tab) {
    case BoardTab::overview: return "Overview";
    case BoardTab::board: return "Board";
    case BoardTab::list: return "List";
    case BoardTab::plans: return "Plans";
    case BoardTab::bugs: return "Bugs";
  }
  return "Board";
}

std::optional<BoardTab> fromRaw(std::string_view text) {
  for (BoardTab tab : all()) {
    if (rawValue(tab) == text) return tab;
  }
  return std::nullopt;
}

const std::vector<BoardTab>& all() {
  static const std::vector<BoardTab> tabs{BoardTab::overview, BoardTab::board, BoardTab::list, BoardTab::plans,
                                          BoardTab::bugs};
  return tabs;
}

}  // namespace tarnwick::BoardTabs
