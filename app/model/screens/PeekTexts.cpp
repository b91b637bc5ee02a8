/*
 * Composes the quick-look texts from a card's view model and finds a card by scanning the lanes
 * before the backlog.
 */
#include "model/screens/PeekTexts.h"

#include "model/components/CardTexts.h"

namespace tarnwick::PeekTexts {

std::string accessibleLabel(const TaskCardVM& card) { return card.key + ", " + card.title; }

std::string accessibleValue(const TaskCardVM& card) {
  return std::string(displayName(card.status)) + ", " + card.priorityLabel;
}

std::string filesText(int filesCount) { return CardTexts::filesText(filesCount); }

bool showsExtras(const TaskCardVM& card) {
  return card.milestoneName.has_value() || !card.tags.empty() || card.filesCount >= 1;
}

// The result points into board or backlog, so it is valid only while those containers live and
// stay unmodified; do not pass temporaries.
const TaskCardVM* findCard(const BoardVM& board, const std::vector<TaskCardVM>& backlog, const std::string& id) {
  for (const ColumnVM& column : board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (card.id == id) return &card;
    }
  }
  for (const TaskCardVM& card : backlog) {
    if (card.id == id) return &card;
  }
  return nullptr;
}

}  // namespace tarnwick::PeekTexts
