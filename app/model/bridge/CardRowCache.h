#pragma once
// Card rows for KeyedListModel kept from one apply to the next. A card equal
// to the one its row was made from gets that row back with its values
// shared, so a refresh converts only the cards that changed, and the model
// compares an unchanged row by one pointer instead of value by value.
#include <string>
#include <unordered_map>
#include <vector>

#include "loading/TaskCardVM.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick {

class CardRowCache {
 public:
  // BoardRows::cardRow(card, ring); made again only when the card or the ring
  // differs from the last time this card's id was asked for.
  KeyedRow row(const TaskCardVM& card, int ring);

  // Forgets the cards not asked for since the last call, so the cache holds
  // no more than the cards shown.
  void prune();

  // A card's row made ahead of its first apply (without a ring), on any
  // thread: a first board's thousand conversions then cost the thread that
  // read it, not the GUI thread.
  struct Made {
    TaskCardVM card;
    KeyedRow row;
  };
  static Made made(const TaskCardVM& card);
  // Takes rows made ahead for cards it holds no row of; row() hands each back
  // while its card is equal and has no ring.
  void seed(std::vector<Made> rows);

 private:
  struct Entry {
    TaskCardVM card;
    int ring = 0;
    KeyedRow row;
    bool used = false;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace tarnwick
