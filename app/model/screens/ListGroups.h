#pragma once
// How the list and bugs tabs arrange cards: one group per status in the
// order todo, in progress, in review, done, backlog (cancelled cards are
// never listed), rows keeping the order they were given in.
#include <string>
#include <vector>

#include "data/Enums.h"
#include "loading/BoardVM.h"
#include "loading/TaskCardVM.h"
#include "model/bridge/CardRowCache.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick {

struct ListGroup {
  TaskStatus status = TaskStatus::todo;
  std::vector<TaskCardVM> cards;

  bool operator==(const ListGroup&) const = default;
};

namespace ListGroups {

// The non-empty groups of `cards` in list order.
std::vector<ListGroup> groups(const std::vector<TaskCardVM>& cards);

// The bug cards of `cards`, in their order.
std::vector<TaskCardVM> bugs(const std::vector<TaskCardVM>& cards);

// Every card of the board's lanes, lane by lane.
std::vector<TaskCardVM> laneCards(const BoardVM& board);

// The list model's roles: the card roles of BoardRows, then groupTitle (the
// status's display name, the ListView's section) and groupCount (rows in that
// group). A row draws its card's statusTitle and isDone.
QList<QByteArray> rowRoles();
// The groups flattened to rows for the keyed list model.
std::vector<KeyedRow> rows(const std::vector<ListGroup>& groups);
// The same rows, each card's own values taken from `cache`, which then holds
// only these cards.
std::vector<KeyedRow> rows(const std::vector<ListGroup>& groups, CardRowCache& cache);

}  // namespace ListGroups
}  // namespace tarnwick
