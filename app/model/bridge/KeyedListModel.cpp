#include "model/bridge/KeyedListModel.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace tarnwick {

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const KeyedRow& row = rows_[static_cast<size_t>(index.row())];
  if (role == idRole) return row.id;
  const int column = role - idRole - 1;
  if (column < 0 || column >= row.values.size()) return {};
  return row.values[column];
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
  QHash<int, QByteArray> names;
  names.insert(idRole, "id");
  for (int i = 0; i < roles_.size(); ++i) names.insert(idRole + 1 + i, roles_[i]);
  return names;
}

int KeyedListModel::indexOf(const QString& id) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

QVariantMap KeyedListModel::get(int row) const {
  QVariantMap map;
  if (row < 0 || row >= count()) return map;
  const KeyedRow& keyed = rows_[static_cast<size_t>(row)];
  map.insert(QStringLiteral("id"), keyed.id);
  for (int i = 0; i < roles_.size() && i < keyed.values.size(); ++i) {
    map.insert(QString::fromUtf8(roles_[i]), keyed.values[i]);
  }
  return map;
}

bool KeyedListModel::setValue(const QString& id, const QByteArray& role, const QVariant& value) {
  const int column = static_cast<int>(roles_.indexOf(role));
  const int row = indexOf(id);
  if (column < 0 || row < 0) return false;
  KeyedRow& keyed = rows_[static_cast<size_t>(row)];
  if (column >= keyed.values.size()) keyed.values.resize(roles_.size());
  if (keyed.values[column] == value) return false;
  keyed.values[column] = value;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {idRole + 1 + column});
  return true;
}

namespace {

// Marks the entries of a longest strictly increasing run (not necessarily
// contiguous) of `values`: the rows that can keep their places while the
// others move around them.
std::vector<bool> longestIncreasing(const std::vector<size_t>& values) {
  std::vector<size_t> tails;  // index into values of the smallest tail of each run length
  std::vector<size_t> previous(values.size(), SIZE_MAX);
  for (size_t i = 0; i < values.size(); ++i) {
    auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                               [&](size_t tail, size_t value) { return values[tail] < value; });
    if (at != tails.begin()) previous[i] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(i);
    } else {
      *at = i;
    }
  }
  std::vector<bool> marked(values.size(), false);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i]) marked[i] = true;
  return marked;
}

}  // namespace

void KeyedListModel::apply(std::vector<KeyedRow> fresh) {
  // Repeated ids would make the walk below ambiguous; the first one wins.
  std::unordered_map<QString, size_t> position;  // id -> index in the new list
  position.reserve(fresh.size());
  {
    std::vector<KeyedRow> unique;
    unique.reserve(fresh.size());
    for (KeyedRow& row : fresh) {
      if (position.try_emplace(row.id, unique.size()).second) unique.push_back(std::move(row));
    }
    fresh = std::move(unique);
  }
  const int before = count();

  // 1. Removes, as contiguous runs from the back so indexes stay valid.
  int end = count() - 1;
  while (end >= 0) {
    if (position.count(rows_[static_cast<size_t>(end)].id)) {
      --end;
      continue;
    }
    int start = end;
    while (start > 0 && !position.count(rows_[static_cast<size_t>(start - 1)].id)) --start;
    beginRemoveRows(QModelIndex(), start, end);
    rows_.erase(rows_.begin() + start, rows_.begin() + end + 1);
    endRemoveRows();
    end = start - 1;
  }

  // 2. Moves: the longest run of rows already in the new order stays put;
  // each other row moves once, in new order, to just after the row before it
  // in the new list (the rows before it are in their final order by then).
  std::vector<size_t> order(rows_.size());
  std::vector<bool> present(fresh.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i) {
    order[i] = position.at(rows_[i].id);
    present[order[i]] = true;
  }
  const std::vector<bool> stays = longestIncreasing(order);
  std::vector<size_t> moving;
  for (size_t i = 0; i < order.size(); ++i) {
    if (!stays[i]) moving.push_back(order[i]);
  }
  std::sort(moving.begin(), moving.end());
  auto currentIndex = [&](const QString& id) {
    for (size_t j = 0; j < rows_.size(); ++j) {
      if (rows_[j].id == id) return j;
    }
    return rows_.size();
  };
  for (size_t target : moving) {
    const size_t from = currentIndex(fresh[target].id);
    size_t destination = 0;  // the index the row goes before, counted before the move
    for (size_t k = target; k-- > 0;) {
      if (present[k]) {
        destination = currentIndex(fresh[k].id) + 1;
        break;
      }
    }
    if (destination == from || destination == from + 1) continue;
    beginMoveRows(QModelIndex(), static_cast<int>(from), static_cast<int>(from), QModelIndex(),
                  static_cast<int>(destination));
    if (destination > from) {
      std::rotate(rows_.begin() + static_cast<std::ptrdiff_t>(from),
                  rows_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                  rows_.begin() + static_cast<std::ptrdiff_t>(destination));
    } else {
      std::rotate(rows_.begin() + static_cast<std::ptrdiff_t>(destination),
                  rows_.begin() + static_cast<std::ptrdiff_t>(from),
                  rows_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
    endMoveRows();
  }

  // 3. Walk the new order: the rows there are in place, so a row that differs
  // from the new one is missing and inserted; the others are compared.
  for (size_t i = 0; i < fresh.size(); ++i) {
    KeyedRow& target = fresh[i];
    if (i >= rows_.size() || rows_[i].id != target.id) {
      const int at = static_cast<int>(i);
      beginInsertRows(QModelIndex(), at, at);
      rows_.insert(rows_.begin() + at, std::move(target));
      endInsertRows();
      continue;
    }
    if (rows_[i].values != target.values) {
      QList<int> changed;
      for (int c = 0; c < roles_.size(); ++c) {
        const QVariant a = c < rows_[i].values.size() ? rows_[i].values[c] : QVariant();
        const QVariant b = c < target.values.size() ? target.values[c] : QVariant();
        if (a != b) changed.push_back(idRole + 1 + c);
      }
      rows_[i].values = std::move(target.values);
      const QModelIndex at = index(static_cast<int>(i));
      emit dataChanged(at, at, changed);
    }
  }
  if (count() != before) emit countChanged();
}

}  // namespace tarnwick
