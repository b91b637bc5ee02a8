/*
 * Keeps the list's rows in step with the source model. A new source, a newly loaded board, a
 * changed filter or a switch of bugsOnly each lead to rebuild(), which regroups the cards from
 * scratch and leaves it to the keyed rows to work out the difference.
 */
#include "TaskListModel.h"

#include "model/AppModel.h"
#include "model/screens/ListGroups.h"
#include "loading/LoadedBoard.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

TaskListModel::TaskListModel(QObject* parent) : QObject(parent), rows_(ListGroups::rowRoles()) {}

AppModel* TaskListModel::source() const { return model_.data(); }

void TaskListModel::setSource(AppModel* model) {
  if (model == model_) return;
  // Without this the previous model would go on triggering rebuilds of rows that no longer come
  // from it.
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model_) {
    connect(model_, &AppModel::loadedChanged, this, &TaskListModel::rebuild);
    connect(model_, &AppModel::filterChanged, this, &TaskListModel::rebuild);
  }
  rebuild();
  emit sourceChanged();
}

void TaskListModel::setBugsOnly(bool on) {
  if (on == bugsOnly_) return;
  bugsOnly_ = on;
  rebuild();
  emit bugsOnlyChanged();
}

void TaskListModel::rebuild() {
  // Stays empty without a source or a loaded board, which clears the rows.
  std::vector<ListGroup> groups;
  if (model_ && model_->boardRefresh().loaded()) {
    std::vector<TaskCardVM> cards = ListGroups::laneCards(model_->boardLists().filteredBoard());
    if (bugsOnly_) cards = ListGroups::bugs(cards);
    groups = ListGroups::groups(cards);
  }
  QVariantMap counts;
  for (const ListGroup& group : groups) {
    counts.insert(QString::fromUtf8(displayName(group.status).data(),
                                    static_cast<qsizetype>(displayName(group.status).size())),
                  static_cast<int>(group.cards.size()));
  }
  const QString first = groups.empty() ? QString() : QString::fromUtf8(displayName(groups.front().status).data(),
                                                                        static_cast<qsizetype>(displayName(groups.front().status).size()));
  rows_.apply(ListGroups::rows(groups, cardRows_));
  // The map sorts by title and loses the group order, so the first title is compared separately.
  if (counts != groupCounts_ || first != firstGroup_) {
    groupCounts_ = counts;
    firstGroup_ = first;
    emit groupsChanged();
  }
}

}  // namespace tarnwick
