#pragma once
// What QML sees of the loaded board: the keyed list models (columns and their
// cards, backlog, activity, agents, projects, plans, milestones) kept in step
// with the board after the toolbar's filter, the filter itself, the board
// header, and the inspector's "last seen" activity marker. Owned by AppModel,
// which hands the list models to QML; it reads the loaded board and the ring
// counters from the refresh it is built with.
#include <cstdint>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>

#include "loading/ActivityRowVM.h"
#include "model/bridge/ActivitySlots.h"
#include "model/bridge/BoardValues.h"
#include "loading/BoardFilter.h"
#include "loading/BoardVM.h"
#include "model/bridge/CardRowCache.h"
#include "model/bridge/KeyedListModel.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;

class BoardLists : public QObject {
  Q_OBJECT

 public:
  BoardLists(const ModelContext& context, const BoardRefresh& boardRefresh, const Navigation& navigation,
             QObject* parent = nullptr);

  // Applies the loaded board (empty lists without one) to every list model
  // as inserts, removes, moves and changed rows, then the activity rows.
  void publishBoard();
  // Applies the inspector's rows alone; emits activityRowsChanged.
  void publishActivity();
  // Sets the "ring" role of the card `cardId` in every card list.
  void showRing(const QString& cardId, int value);

  // The board columns after the toolbar's filter (what the screens draw).
  BoardVM filteredBoard() const;
  // The inspector's rows: the loaded activity, only those newer than the
  // marker while activitySinceOnly is on.
  std::vector<ActivityRowVM> inspectorRows() const;
  // The loaded board's header as QML reads it.
  BoardHeaderValue boardHeader() const;

  // The toolbar's filter. Setting a different one emits filterChanged once
  // and republishes the board; the same value again does nothing.
  const BoardFilter& filter() const { return filter_; }
  void setFilter(const BoardFilter& filter);
  // Sets one field by its name in filterValue; unknown names and values are
  // ignored.
  void setFilterField(const QString& field, const QVariant& value);
  // The filter as QML reads it (BoardValues.h).
  BoardFilterValue filterValue() const;

  bool activitySinceOnly() const { return activitySinceOnly_; }
  // Republishes the activity rows when the value changes.
  void setActivitySinceOnly(bool on);
  int64_t lastSeenActivityID() const { return lastSeenActivityID_; }
  // The marker as read from the store for a newly loaded project; the caller
  // publishes the board after it.
  void setLastSeenActivityID(int64_t id) { lastSeenActivityID_ = id; }
  // Advances the selected project's marker to the newest loaded activity row
  // and stores it off the GUI thread (a failed write is dropped); never
  // moves it back.
  void markActivitySeen();

  KeyedListModel* columns() const { return columns_; }
  // The cards of one column (0 todo ... 3 done) after the filter; null out
  // of range.
  KeyedListModel* columnCards(int column) const;
  KeyedListModel* backlogCards() const { return backlogCards_; }
  KeyedListModel* activity() const { return activity_; }
  KeyedListModel* agentRows() const { return agentRows_; }
  KeyedListModel* projectRows() const { return projectRows_; }
  KeyedListModel* planRows() const { return planRows_; }
  KeyedListModel* milestoneRows() const { return milestoneRows_; }

 signals:
  void filterChanged();
  void activitySinceOnlyChanged();
  // The inspector's rows changed (board, toggle or marker).
  void activityRowsChanged();

 private:
  const ModelContext& context_;
  const BoardRefresh& boardRefresh_;
  const Navigation& navigation_;
  BoardFilter filter_;
  bool activitySinceOnly_ = false;
  int64_t lastSeenActivityID_ = 0;

  KeyedListModel* columns_ = nullptr;
  std::vector<KeyedListModel*> columnCards_;
  KeyedListModel* backlogCards_ = nullptr;
  KeyedListModel* activity_ = nullptr;
  KeyedListModel* agentRows_ = nullptr;
  KeyedListModel* projectRows_ = nullptr;
  KeyedListModel* planRows_ = nullptr;
  KeyedListModel* milestoneRows_ = nullptr;
  // Card rows kept from one publish to the next, so a refresh converts only
  // the cards that changed.
  CardRowCache cardRows_;
  // Keys of the activity rows, kept so that new activity takes the rows of
  // activity that left.
  ActivitySlots activitySlots_;
};

}  // namespace tarnwick
