/*
 * Narrows a copy of a board to the cards that meet every criterion set in the filter, and converts
 * the two enums to and from their menu texts. A criterion at its default lets every card through,
 * so an inactive filter can skip the card checks altogether.
 */
#include "loading/BoardFilter.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool passes(const TaskCardVM& card, const BoardFilter& filter) {
  if (filter.kind == BoardFilter::Kind::tasks && card.isBug) return false;
  if (filter.kind == BoardFilter::Kind::bugs && !card.isBug) return false;
  // The bound is inclusive: with a maximum of 1, cards of priority 0 and 1 stay and a card of
  // priority 2 goes.
  if (filter.priorityMax && card.priority > *filter.priorityMax) return false;
  if (filter.creator == BoardFilter::Creator::human && !card.createdByHuman) return false;
  if (filter.creator == BoardFilter::Creator::agents && card.createdByHuman) return false;
  if (filter.blockedOnly && !card.blocked) return false;
  if (filter.tag && std::find(card.tags.begin(), card.tags.end(), *filter.tag) == card.tags.end()) return false;
  if (filter.milestone && card.milestoneName != filter.milestone) return false;
  return true;
}

}  // namespace

bool BoardFilter::isActive() const {
  return kind != Kind::all || priorityMax.has_value() || creator != Creator::all || blockedOnly || tag.has_value() ||
         milestone.has_value();
}

std::string_view BoardFilter::rawValue(Kind value) {
  switch (value) {
    case Kind::all: return "All";
    case Kind::tasks: return "Tasks";
    case Kind::bugs: return "Bugs";
  }
  // Reached only by a value outside the enumerators, which then reads as the default.
  return "All";
}

std::string_view BoardFilter::rawValue(Creator value) {
  switch (value) {
    case Creator::all: return "Anyone";
    case Creator::human: return "You";
    case Creator::agents: return "Agents";
  }
  return "Anyone";
}

std::optional<BoardFilter::Kind> BoardFilter::kindFromRaw(std::string_view text) {
  // Searches the same texts rawValue gives, so a label is changed in one place. "bugs" finds
  // nothing because the comparison is case-sensitive.
  for (Kind value : allKinds()) {
    if (rawValue(value) == text) return value;
  }
  return std::nullopt;
}

std::optional<BoardFilter::Creator> BoardFilter::creatorFromRaw(std::string_view text) {
  for (Creator value : allCreators()) {
    if (rawValue(value) == text) return value;
  }
  return std::nullopt;
}

const std::vector<BoardFilter::Kind>& BoardFilter::allKinds() {
  // Built on first use and kept until the program ends, so the returned reference stays valid. A
  // new enumerator has to be added here as well, or kindFromRaw cannot find it.
  static const std::vector<Kind> kinds{Kind::all, Kind::tasks, Kind::bugs};
  return kinds;
}

const std::vector<BoardFilter::Creator>& BoardFilter::allCreators() {
  static const std::vector<Creator> creators{Creator::all, Creator::human, Creator::agents};
  return creators;
}

BoardVM filteredBoard(const BoardVM& board, const BoardFilter& filter) {
  if (!filter.isActive()) return board;
  BoardVM result = board;
  for (ColumnVM& column : result.columns) {
    std::erase_if(column.cards, [&](const TaskCardVM& card) { return !passes(card, filter); });
  }
  return result;
}

}  // namespace tarnwick
