#include "model/bridge/KeyedListModel.h"

#include <unordered_map>
#include <unordered_set>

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

void KeyedListModel::apply(std::vector<KeyedRow> fresh) {
  // Repeated ids would make the walk below ambiguous; the first one wins.
  {
    std::unordered_set<QString> seen;
    std::vector<KeyedRow> unique;
    unique.reserve(fresh.size());
    for (KeyedRow& row : fresh) {
      if (seen.insert(row.id).second) unique.push_back(std::move(row));
    }
    fresh = std::move(unique);
  }
  const int before = count();

  // 1. Removes, as contiguous runs from the back so indexes stay valid.
  std::unordered_set<QString> wanted;
  for (const KeyedRow& row : fresh) wanted.insert(row.id);
  int end = count() - 1;
  while (end >= 0) {
    if (wanted.count(rows_[static_cast<size_t>(end)].id)) {
      --end;
      continue;
    }
    int start = end;
    while (start > 0 && !wanted.count(rows_[static_cast<size_t>(start - 1)].id)) --start;
    beginRemoveRows(QModelIndex(), start, end);
    rows_.erase(rows_.begin() + start, rows_.begin() + end + 1);
    endRemoveRows();
    end = start - 1;
  }

  // 2. Walk the new order: a row already in place is compared, a row further
  // down is moved up, a missing row is inserted.
  for (size_t i = 0; i < fresh.size(); ++i) {
    KeyedRow& target = fresh[i];
    if (i < rows_.size() && rows_[i].id == target.id) {
      // in place
    } else {
      size_t found = rows_.size();
      for (size_t j = i + 1; j < rows_.size(); ++j) {
        if (rows_[j].id == target.id) {
          found = j;
          break;
        }
      }
      if (found < rows_.size()) {
        const int from = static_cast<int>(found);
        const int to = static_cast<int>(i);
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to);
        KeyedRow moving = std::move(rows_[found]);
        rows_.erase(rows_.begin() + from);
        rows_.insert(rows_.begin() + to, std::move(moving));
        endMoveRows();
      } else {
        const int at = static_cast<int>(i);
        beginInsertRows(QModelIndex(), at, at);
        rows_.insert(rows_.begin() + at, std::move(target));
        endInsertRows();
        continue;
      }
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
