/*
 * Turns the loaded board into the rows QML draws, and keeps the filter and the activity marker
 * that decide which of them appear. The board is read from the refresh object at each publish and
 * not stored here, so a newly loaded one shows only after publishBoard is called. A filter change
 * republishes everything, while the activity toggle and the marker republish the activity rows
 * alone. The context, refresh and navigation objects are held by reference and must outlive this
 * one. Only the write of the marker leaves the calling thread.
 */
#include "model/BoardLists.h"

#include <algorithm>
#include <optional>

#include <QtConcurrent/QtConcurrent>

#include "core/ActivityMarker.h"
#include "loading/BoardFilter.h"
#include "model/bridge/BoardHeaderMap.h"
#include "model/bridge/BoardRows.h"
#include "model/bridge/VariantValues.h"
#include "core/Writer.h"
#include "loading/LoadedBoard.h"
#include "model/bridge/KeyedListModel.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {

BoardLists::BoardLists(const ModelContext& context, const BoardRefresh& boardRefresh, const Navigation& navigation,
                       QObject* parent)
    : QObject(parent), context_(context), boardRefresh_(boardRefresh), navigation_(navigation) {
  columns_ = new KeyedListModel(BoardRows::columnRoles(), this);
  // The four card lists are made once and later only refilled, so the pointers placed in the
  // column rows stay valid from one publish to the next.
  for (int i = 0; i < 4; ++i) columnCards_.push_back(new KeyedListModel(BoardRows::cardRoles(), this));
  backlogCards_ = new KeyedListModel(BoardRows::cardRoles(), this);
  activity_ = new KeyedListModel(BoardRows::activityRoles(), this);
  agentRows_ = new KeyedListModel(BoardRows::agentRoles(), this);
  projectRows_ = new KeyedListModel(BoardRows::projectRoles(), this);
  planRows_ = new KeyedListModel(BoardRows::planRoles(), this);
  milestoneRows_ = new KeyedListModel(BoardRows::milestoneRoles(), this);
}

BoardVM BoardLists::filteredBoard() const {
  const std::optional<LoadedBoard>& loaded = boardRefresh_.loaded();
  if (!loaded) return BoardVM{};
  return tarnwick::filteredBoard(loaded->board, filter_);
}

std::vector<ActivityRowVM> BoardLists::inspectorRows() const {
  std::vector<ActivityRowVM> rows;
  const std::optional<LoadedBoard>& loaded = boardRefresh_.loaded();
  if (!loaded) return rows;
  for (const ActivityRowVM& row : loaded->activity) {
    // With the marker at 40 and the toggle on, rows 42 and 41 stay and row 40 is left out.
    if (!activitySinceOnly_ || row.id > lastSeenActivityID_) rows.push_back(row);
  }
  return rows;
}

BoardHeaderValue BoardLists::boardHeader() const { return BoardHeaderMap::from(boardRefresh_.loaded()); }

KeyedListModel* BoardLists::columnCards(int column) const {
  if (column < 0 || column >= static_cast<int>(columnCards_.size())) return nullptr;
  return columnCards_[static_cast<size_t>(column)];
}

void BoardLists::publishBoard() {
  const std::optional<LoadedBoard>& loaded = boardRefresh_.loaded();
  const std::map<std::string, int>& ringTrigger = boardRefresh_.ringTrigger();
  // Without a filter the board shown is the board loaded: read in place, as
  // copying a thousand cards at every refresh costs more than comparing them.
  static const BoardVM noBoard;
  // Kept in a local variable because the reference below points into it for the rest of the
  // function.
  std::optional<BoardVM> filtered;
  if (loaded && filter_.isActive()) filtered = filteredBoard();
  const BoardVM& shown = filtered ? *filtered : loaded ? loaded->board : noBoard;
  // A card without a counter gets 0.
  auto ringOf = [&ringTrigger](const TaskCardVM& card) {
    auto found = ringTrigger.find(card.id);
    return found == ringTrigger.end() ? 0 : found->second;
  };
  // Must come before the first row is asked for, so that rows the refresh has already made can be
  // used.
  cardRows_.seed(boardRefresh_.takeMadeRows());
  std::vector<KeyedRow> columnRows;
  for (size_t i = 0; i < columnCards_.size(); ++i) {
    KeyedListModel& cards = *columnCards_[i];
    if (i < shown.columns.size()) {
      const ColumnVM& column = shown.columns[i];
      applyRows(cards, column.cards, [&](const TaskCardVM& card) { return cardRows_.row(card, ringOf(card)); });
      // Counted on the unfiltered board: with 12 cards loaded and 3 passing the filter, the list
      // holds 3 and the total is 12. This relies on filtering to keep the number and order of the
      // columns.
      const int total = static_cast<int>(loaded->board.columns[i].cards.size());
      columnRows.push_back(BoardRows::columnRow(column, total, &cards));
    } else {
      // Without a board the cards go but the column itself stays, with its status taken from the
      // fixed column order.
      cards.apply({});
      ColumnVM empty;
      empty.status = boardColumns()[i];
      columnRows.push_back(BoardRows::columnRow(empty, 0, &cards));
    }
  }
  columns_->apply(std::move(columnRows));

  static const std::vector<TaskCardVM> noCards;
  // The backlog is taken straight from the loaded board, so the toolbar's filter does not narrow
  // it.
  applyRows(*backlogCards_, loaded ? loaded->backlogCards : noCards,
            [&](const TaskCardVM& card) { return cardRows_.row(card, ringOf(card)); });
  // Runs after both the columns and the backlog have asked for their rows, as they share this
  // cache.
  cardRows_.prune();
  static const std::vector<AgentRowVM> noAgents;
  applyRows(*agentRows_, loaded ? loaded->agentRows : noAgents, BoardRows::agentRow);
  static const std::vector<ProjectRowVM> noProjects;
  // Passed to each project row so that it can be compared with the open project; empty without a
  // board.
  const std::string current = loaded ? loaded->project.id : std::string();
  applyRows(*projectRows_, loaded ? loaded->allProjectRows : noProjects,
            [&](const ProjectRowVM& row) { return BoardRows::projectRow(row, current); });
  static const std::vector<PlanRowVM> noPlans;
  applyRows(*planRows_, loaded ? loaded->planRows : noPlans, BoardRows::planRow);
  static const std::vector<MilestoneRowVM> noMilestones;
  applyRows(*milestoneRows_, loaded ? loaded->milestoneRows : noMilestones, BoardRows::milestoneRow);
  publishActivity();
}

void BoardLists::publishActivity() {
  const int64_t marker = lastSeenActivityID_;
  activity_->apply(activitySlots_.rows(inspectorRows(), marker));
  emit activityRowsChanged();
}

// The caller need not know where the card sits, so the value is offered to the four columns and
// the backlog alike.
void BoardLists::showRing(const QString& cardId, int value) {
  for (KeyedListModel* cards : columnCards_) cards->setValue(cardId, "ring", value);
  backlogCards_->setValue(cardId, "ring", value);
}

void BoardLists::setActivitySinceOnly(bool on) {
  if (!storeIfChanged(activitySinceOnly_, on)) return;
  emit activitySinceOnlyChanged();
  publishActivity();
}

void BoardLists::markActivitySeen() {
  const std::optional<std::string>& project = navigation_.selectedProjectID();
  const std::optional<LoadedBoard>& loaded = boardRefresh_.loaded();
  if (!project || !loaded || loaded->activity.empty()) return;
  // The rows are not assumed to be sorted: ids 38, 45 and 43 give 45.
  int64_t newest = loaded->activity.front().id;
  for (const ActivityRowVM& row : loaded->activity) newest = std::max(newest, row.id);
  // The marker never moves back, and an unchanged one is not written again.
  if (lastSeenActivityID_ >= newest) return;
  // Moved and published before the write, so the screen does not wait for the store.
  lastSeenActivityID_ = newest;
  publishActivity();
  const std::shared_ptr<Writer>& writer = context_.writer;
  // Without a writer the marker advances in memory only.
  if (!writer) return;
  (void)QtConcurrent::run(&context_.pool, [writer, key = ActivityMarker::key(*project), value = std::to_string(newest)] {
    try {
      writer->setSetting(key, value);
    } catch (const std::exception&) {
      // The stored marker stays behind the one in memory; nothing is reported.
    }
  });
}

void BoardLists::setFilter(const BoardFilter& filter) {
  if (!storeIfChanged(filter_, filter)) return;
  emit filterChanged();
  publishBoard();
}

BoardFilterValue BoardLists::filterValue() const {
  BoardFilterValue value;
  value.kind = VariantValues::text(std::string(BoardFilter::rawValue(filter_.kind)));
  // Here -1 means no limit, and setFilterField turns a negative number back into none, so the
  // value survives a round trip; 0 is a real limit.
  value.priorityMax = filter_.priorityMax.value_or(-1);
  value.creator = VariantValues::text(std::string(BoardFilter::rawValue(filter_.creator)));
  value.blockedOnly = filter_.blockedOnly;
  value.tag = VariantValues::text(filter_.tag);
  value.milestone = VariantValues::text(filter_.milestone);
  return value;
}

void BoardLists::setFilterField(const QString& field, const QVariant& value) {
  // Changes are made on a copy and handed to setFilter, which compares it with the current filter,
  // so setting a field to the value it already has emits nothing.
  BoardFilter next = filter_;
  auto optionalText = [&]() -> std::optional<std::string> {
    // An empty text clears the field, so it no longer restricts the board.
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

}  // namespace tarnwick
