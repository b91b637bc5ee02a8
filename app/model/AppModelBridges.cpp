// What QML sees of the model's state: the keyed list models kept in step with
// the board, and the property accessors that convert C++ values.
#include "model/AppModel.h"

#include "model/bridge/BoardHeaderMap.h"
#include "model/bridge/BoardRows.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

using VariantValues::text;

BoardVM AppModel::filteredBoard() const {
  if (!loaded_) return BoardVM{};
  return tarnwick::filteredBoard(loaded_->board, filter_);
}

std::vector<ActivityRowVM> AppModel::inspectorRows() const {
  std::vector<ActivityRowVM> rows;
  if (!loaded_) return rows;
  for (const ActivityRowVM& row : loaded_->activity) {
    if (!activitySinceOnly_ || row.id > lastSeenActivityID_) rows.push_back(row);
  }
  return rows;
}

KeyedListModel* AppModel::columnCardsModel(int column) const {
  if (column < 0 || column >= static_cast<int>(columnCards_.size())) return nullptr;
  return columnCards_[static_cast<size_t>(column)];
}

void AppModel::publishBoard() {
  const BoardVM shown = filteredBoard();
  auto ringOf = [this](const TaskCardVM& card) {
    auto found = ringTrigger_.find(card.id);
    return found == ringTrigger_.end() ? 0 : found->second;
  };
  std::vector<KeyedRow> columnRows;
  for (size_t i = 0; i < columnCards_.size(); ++i) {
    KeyedListModel& cards = *columnCards_[i];
    if (i < shown.columns.size()) {
      const ColumnVM& column = shown.columns[i];
      applyRows(cards, column.cards, [&](const TaskCardVM& card) { return boardCardRows_.row(card, ringOf(card)); });
      const int total = static_cast<int>(loaded_->board.columns[i].cards.size());
      columnRows.push_back(BoardRows::columnRow(column, total, &cards));
    } else {
      cards.apply({});
      ColumnVM empty;
      empty.status = boardColumns()[i];
      columnRows.push_back(BoardRows::columnRow(empty, 0, &cards));
    }
  }
  columns_->apply(std::move(columnRows));

  static const std::vector<TaskCardVM> noCards;
  applyRows(*backlogCards_, loaded_ ? loaded_->backlogCards : noCards,
            [&](const TaskCardVM& card) { return boardCardRows_.row(card, ringOf(card)); });
  boardCardRows_.prune();
  static const std::vector<AgentRowVM> noAgents;
  applyRows(*agentRows_, loaded_ ? loaded_->agentRows : noAgents, BoardRows::agentRow);
  static const std::vector<ProjectRowVM> noProjects;
  const std::string current = loaded_ ? loaded_->project.id : std::string();
  applyRows(*projectRows_, loaded_ ? loaded_->allProjectRows : noProjects,
            [&](const ProjectRowVM& row) { return BoardRows::projectRow(row, current); });
  static const std::vector<PlanRowVM> noPlans;
  applyRows(*planRows_, loaded_ ? loaded_->planRows : noPlans, BoardRows::planRow);
  static const std::vector<MilestoneRowVM> noMilestones;
  applyRows(*milestoneRows_, loaded_ ? loaded_->milestoneRows : noMilestones, BoardRows::milestoneRow);
  publishActivity();
}

void AppModel::publishActivity() {
  const int64_t marker = lastSeenActivityID_;
  applyRows(*activity_, inspectorRows(), [marker](const ActivityRowVM& row) { return BoardRows::activityRow(row, marker); });
  emit activityRowsChanged();
}

QVariantMap AppModel::filterMap() const {
  return QVariantMap{
      {QStringLiteral("kind"), text(std::string(BoardFilter::rawValue(filter_.kind)))},
      {QStringLiteral("priorityMax"), filter_.priorityMax.value_or(-1)},
      {QStringLiteral("creator"), text(std::string(BoardFilter::rawValue(filter_.creator)))},
      {QStringLiteral("blockedOnly"), filter_.blockedOnly},
      {QStringLiteral("tag"), text(filter_.tag)},
      {QStringLiteral("milestone"), text(filter_.milestone)},
  };
}

void AppModel::setFilterField(const QString& field, const QVariant& value) {
  BoardFilter next = filter_;
  auto optionalText = [&]() -> std::optional<std::string> {
    const QString t = value.toString();
    return t.isEmpty() ? std::nullopt : std::optional<std::string>(t.toStdString());
  };
  if (field == QLatin1String("kind")) {
    auto kind = BoardFilter::kindFromRaw(value.toString().toStdString());
    if (!kind) return;
    next.kind = *kind;
  } else if (field == QLatin1String("creator")) {
    auto creator = BoardFilter::creatorFromRaw(value.toString().toStdString());
    if (!creator) return;
    next.creator = *creator;
  } else if (field == QLatin1String("priorityMax")) {
    const int max = value.toInt();
    next.priorityMax = max < 0 ? std::nullopt : std::optional<int>(max);
  } else if (field == QLatin1String("blockedOnly")) {
    next.blockedOnly = value.toBool();
  } else if (field == QLatin1String("tag")) {
    next.tag = optionalText();
  } else if (field == QLatin1String("milestone")) {
    next.milestone = optionalText();
  } else {
    return;
  }
  setFilter(next);
}

QVariantMap AppModel::boardHeader() const { return BoardHeaderMap::from(loaded_); }

QString AppModel::boardMotionText() const {
  switch (boardMotion_) {
    case Motion::tarn: return QStringLiteral("tarn");
    case Motion::land: return QStringLiteral("land");
    case Motion::reduced: return QStringLiteral("reduced");
  }
  return QStringLiteral("land");
}

QVariantMap AppModel::ringTriggerMap() const {
  QVariantMap map;
  for (const auto& [id, value] : ringTrigger_) map.insert(text(id), value);
  return map;
}

QString AppModel::connectTestMessageText() const { return text(connectTestMessage_); }

QString AppModel::connectHighlightIDText() const { return text(connectHighlightID_); }

QString AppModel::currentBranchText() const { return text(git_->currentBranch()); }

QString AppModel::lastQuickAddProjectIDText() const { return text(lastQuickAddProjectID_); }

QString AppModel::noticeText() const { return text(notice_); }

}  // namespace tarnwick
