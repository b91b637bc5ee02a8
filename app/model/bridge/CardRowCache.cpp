/*
 * Keeps one converted row per card id; an apply asks row() for each card shown, then calls prune()
 * to drop the rest.
 */
#include "model/bridge/CardRowCache.h"

#include "model/bridge/BoardRows.h"

namespace tarnwick {

KeyedRow CardRowCache::row(const TaskCardVM& card, int ring) {
  auto [found, added] = entries_.try_emplace(card.id);
  Entry& entry = found->second;
  if (added || entry.ring != ring || !(entry.card == card)) {
    entry.card = card;
    entry.ring = ring;
    entry.row = BoardRows::cardRow(card, ring);
  }
  entry.used = true;
  return entry.row;
}

CardRowCache::Made CardRowCache::made(const TaskCardVM& card) { return {card, BoardRows::cardRow(card, 0)}; }

void CardRowCache::seed(std::vector<Made> rows) {
  for (Made& made : rows) {
    // The id is copied first because the card is moved from below. Seeded entries start unused, so
    // a prune() before row() asks for them drops them.
    const std::string id = made.card.id;
    entries_.try_emplace(id, Entry{std::move(made.card), 0, std::move(made.row), false});
  }
}

void CardRowCache::prune() {
  std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
  for (auto& [id, entry] : entries_) entry.used = false;
}

}  // namespace tarnwick
