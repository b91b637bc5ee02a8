/*
 * Turns cards into grouped rows for a keyed list model. Cards are first bucketed by status, then
 * the groups are flattened, each row carrying its group's title and count after the card's own
 * values. The role list and the row values are built separately and have to stay in the same
 * order.
 */
#include "model/screens/ListGroups.h"

#include <array>

#include "model/bridge/BoardRows.h"

namespace tarnwick::ListGroups {

namespace {

// Both the display order and the filter: a card whose status is missing here lands in no group.
constexpr std::array kListOrder{TaskStatus::todo, TaskStatus::inProgress, TaskStatus::inReview, TaskStatus::done,
                                TaskStatus::backlog};

}  // namespace

std::vector<ListGroup> groups(const std::vector<TaskCardVM>& cards) {
  std::vector<ListGroup> out;
  for (TaskStatus status : kListOrder) {
    ListGroup group{status, {}};
    // One pass over the cards per status keeps their given order within each group.
    for (const TaskCardVM& card : cards) {
      if (card.status == status) group.cards.push_back(card);
    }
    if (!group.cards.empty()) out.push_back(std::move(group));
  }
  return out;
}

std::vector<TaskCardVM> bugs(const std::vector<TaskCardVM>& cards) {
  std::vector<TaskCardVM> out;
  for (const TaskCardVM& card : cards) {
    if (card.isBug) out.push_back(card);
  }
  return out;
}

std::vector<TaskCardVM> laneCards(const BoardVM& board) {
  std::vector<TaskCardVM> out;
  for (const ColumnVM& column : board.columns) out.insert(out.end(), column.cards.begin(), column.cards.end());
  return out;
}

QList<QByteArray> rowRoles() {
  QList<QByteArray> roles = BoardRows::cardRoles();
  // groupRows appends its two values in this same order; change both together.
  roles << "groupTitle" << "groupCount";
  return roles;
}

namespace {

// The groups' rows, each card's own values from `cardRow`.
template <class CardRow>
std::vector<KeyedRow> groupRows(const std::vector<ListGroup>& groups, CardRow&& cardRow) {
  size_t total = 0;
  for (const ListGroup& group : groups) total += group.cards.size();
  std::vector<KeyedRow> out;
  out.reserve(total);
  for (const ListGroup& group : groups) {
    const QString title = QString::fromUtf8(displayName(group.status).data(),
                                            static_cast<qsizetype>(displayName(group.status).size()));
    // Repeated on every row of the group: groups of 2 and 3 cards give five rows, the first two
    // with 2 and the others with 3.
    const int count = static_cast<int>(group.cards.size());
    for (const TaskCardVM& card : group.cards) {
      KeyedRow row = cardRow(card);
      QList<QVariant> values;
      values.reserve(row.values.size() + 2);
      // The card's values come first, matching the card roles that lead rowRoles.
      values << row.values << title << count;
      row.values = std::move(values);
      out.push_back(std::move(row));
    }
  }
  return out;
}

}  // namespace

std::vector<KeyedRow> rows(const std::vector<ListGroup>& groups) {
  return groupRows(groups, [](const TaskCardVM& card) { return BoardRows::cardRow(card, 0); });
}

std::vector<KeyedRow> rows(const std::vector<ListGroup>& groups, CardRowCache& cache) {
  std::vector<KeyedRow> out = groupRows(groups, [&](const TaskCardVM& card) { return cache.row(card, 0); });
  // Pruning comes after all rows are built, because the rows requested above decide which cards
  // the cache keeps.
  cache.prune();
  return out;
}

}  // namespace tarnwick::ListGroups
