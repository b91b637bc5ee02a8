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

void CardRowCache::prune() {
  std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
  for (auto& [id, entry] : entries_) entry.used = false;
}

}  // namespace tarnwick
