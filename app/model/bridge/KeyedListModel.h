#pragma once
// The one list model QML sees for every list of view models. A new list is
// applied by `id` as removes, moves, inserts and dataChanged for the rows whose
// values changed, so a ListView animates exactly what changed (a card that
// moved slides, an unchanged card is left alone).
//
// The model knows nothing of view models: each family has a row converter
// (see *Rows.h beside this file) that names its roles and turns one value into
// a KeyedRow. Role "id" is always the first role.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace tarnwick {

struct KeyedRow {
  QString id;
  // One value per role after "id", in the order of the model's role names.
  QList<QVariant> values;

  bool operator==(const KeyedRow&) const = default;
};

class KeyedListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  // `roles` are the role names after "id", in the order KeyedRow::values uses.
  explicit KeyedListModel(QList<QByteArray> roles, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  const std::vector<KeyedRow>& rows() const { return rows_; }

  // Makes the model hold `rows` (ids unique; a repeated id keeps its first
  // row), reporting the change as removes, moves, inserts and dataChanged.
  void apply(std::vector<KeyedRow> rows);

  // Changes one role of the row with `id` in place (no-op when absent or
  // equal). Returns whether a row changed.
  bool setValue(const QString& id, const QByteArray& role, const QVariant& value);

  // Row index of `id`, or -1.
  Q_INVOKABLE int indexOf(const QString& id) const;
  // The row at `row` as a map of role name to value (empty when out of range).
  Q_INVOKABLE QVariantMap get(int row) const;

 signals:
  void countChanged();

 private:
  static constexpr int idRole = Qt::UserRole + 1;
  QList<QByteArray> roles_;
  std::vector<KeyedRow> rows_;
};

// Builds rows with `convert` (value -> KeyedRow) and applies them.
template <class VM, class Convert>
void applyRows(KeyedListModel& model, const std::vector<VM>& values, Convert&& convert) {
  std::vector<KeyedRow> rows;
  rows.reserve(values.size());
  for (const VM& value : values) rows.push_back(convert(value));
  model.apply(std::move(rows));
}

}  // namespace tarnwick
