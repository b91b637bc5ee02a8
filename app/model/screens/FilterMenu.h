#pragma once
// The board filter menu's entries: each picker's choices with their labels,
// the value a choice writes into its one field and whether it is the current
// one; the "Tag" and "Milestone" lists offered only when there is something
// to pick.
#include <string>
#include <variant>
#include <vector>

#include "loading/BoardFilter.h"

namespace tarnwick::FilterMenu {

// The value a choice writes: a text ("Bugs", a tag, "" for none), a priority
// limit (-1 for none).
using Value = std::variant<std::string, int>;

struct Choice {
  std::string label;
  Value value;
  bool checked = false;
  // False for the entry that only counts the names left out of a long list.
  bool enabled = true;

  bool operator==(const Choice&) const = default;
};

struct Submenu {
  std::string title;
  // The filter field the choices write ("kind", "priorityMax", "creator",
  // "tag", "milestone").
  std::string field;
  // Whether the current choice carries a check mark (the pickers), or the
  // entries are plain commands (the tag and milestone lists).
  bool marksCurrent = false;
  std::vector<Choice> choices;

  bool operator==(const Submenu&) const = default;
};

// "Kind", "Priority" and "Created by", in this order.
std::vector<Submenu> pickers(const BoardFilter& filter);
// "Tag" then "Milestone", each led by "Any" and present only when its list
// is not empty; names in the given order, at most `DrawnText::listedTags` of
// them cut to a card title's drawn length, then an inert "+N" for the rest.
std::vector<Submenu> lists(const std::vector<std::string>& tags, const std::vector<std::string>& milestones);

}  // namespace tarnwick::FilterMenu
