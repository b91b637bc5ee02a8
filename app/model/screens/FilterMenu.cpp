#include "model/screens/FilterMenu.h"

#include <algorithm>

#include "loading/DrawnText.h"

namespace tarnwick::FilterMenu {
namespace {

// Agents may tag a task with thousands of tags, each of any length: every
// entry is an item the menu makes and lays out, so only the first
// `DrawnText::listedTags` are offered, each label cut to a title's length,
// and a last inert entry counts the rest. The value stays whole, so a cut
// label still filters by its tag.
Submenu list(const std::string& title, const std::string& field, const std::vector<std::string>& names) {
  Submenu menu{title, field, false, {{"Any", std::string()}}};
  const std::size_t listed = std::min(names.size(), DrawnText::listedTags);
  for (std::size_t i = 0; i < listed; ++i)
    menu.choices.push_back({DrawnText::title(names[i]), names[i]});
  if (names.size() > listed)
    menu.choices.push_back({"+" + std::to_string(names.size() - listed), std::string(), false, false});
  return menu;
}

}  // namespace

std::vector<Submenu> pickers(const BoardFilter& filter) {
  Submenu kind{"Kind", "kind", true, {}};
  for (BoardFilter::Kind k : BoardFilter::allKinds()) {
    const std::string raw(BoardFilter::rawValue(k));
    kind.choices.push_back({raw, raw, filter.kind == k});
  }
  // No choice for a limit of 3: "All" is no limit at all.
  const int limit = filter.priorityMax.value_or(-1);
  Submenu priority{"Priority",
                   "priorityMax",
                   true,
                   {{"All", -1, limit == -1},
                    {"P0 only", 0, limit == 0},
                    {"P0\u2013P1", 1, limit == 1},
                    {"P0\u2013P2", 2, limit == 2}}};
  Submenu creator{"Created by", "creator", true, {}};
  for (BoardFilter::Creator c : BoardFilter::allCreators()) {
    const std::string raw(BoardFilter::rawValue(c));
    creator.choices.push_back({raw, raw, filter.creator == c});
  }
  return {kind, priority, creator};
}

std::vector<Submenu> lists(const std::vector<std::string>& tags, const std::vector<std::string>& milestones) {
  std::vector<Submenu> menus;
  if (!tags.empty()) menus.push_back(list("Tag", "tag", tags));
  if (!milestones.empty()) menus.push_back(list("Milestone", "milestone", milestones));
  return menus;
}

}  // namespace tarnwick::FilterMenu
