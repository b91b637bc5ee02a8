// The model's names for the refresh and the board lists (BoardRefresh,
// BoardLists) and the git schedule (GitSchedule), forwarded to the families
// that own them.
#include "model/AppModel.h"

#include "loading/LoadedBoard.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/GitSchedule.h"
#include "model/Notices.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

// ---- Refresh ------------------------------------------------------------------

bool AppModel::hasBoard() const { return refresh_->loaded().has_value(); }

// Reads through refresh_ without a check, so that family must exist before anything asks the model
// for this text.
QString AppModel::boardMotionText() const { return refresh_->boardMotionText(); }

RingTriggerValue AppModel::ringTriggerValue() const { return refresh_->ringTriggerValue(); }

// ---- Board lists, filter and activity marker -------------------------------------

bool AppModel::activitySinceOnly() const { return lists_->activitySinceOnly(); }

// The flag lives in lists_ and the getter above reads it from there, so the model holds no second
// copy that could drift.
void AppModel::setActivitySinceOnly(bool on) { lists_->setActivitySinceOnly(on); }

int64_t AppModel::lastSeenActivityID() const { return lists_->lastSeenActivityID(); }

// The field is chosen by name and the value arrives as a variant, so one entry point serves every
// filter field. Which names and value types are accepted is decided in lists_, not here.
void AppModel::setFilterField(const QString& field, const QVariant& value) { lists_->setFilterField(field, value); }

// Replaces the whole filter with a default-built one instead of resetting fields one at a time, so
// a field added to BoardFilter later is cleared without a change here.
void AppModel::clearFilter() { lists_->setFilter(BoardFilter{}); }

BoardFilterValue AppModel::boardFilter() const { return lists_->filterValue(); }

// Asks the filter itself on each call instead of caching a flag, so the answer cannot lag behind
// setFilterField or clearFilter.
bool AppModel::filterActive() const { return lists_->filter().isActive(); }

BoardHeaderValue AppModel::boardHeader() const { return lists_->boardHeader(); }

KeyedListModel* AppModel::columnsModel() const { return lists_->columns(); }

KeyedListModel* AppModel::backlogCardsModel() const { return lists_->backlogCards(); }

KeyedListModel* AppModel::activityModel() const { return lists_->activity(); }

KeyedListModel* AppModel::agentRowsModel() const { return lists_->agentRows(); }

KeyedListModel* AppModel::projectRowsModel() const { return lists_->projectRows(); }

KeyedListModel* AppModel::planRowsModel() const { return lists_->planRows(); }

KeyedListModel* AppModel::milestoneRowsModel() const { return lists_->milestoneRows(); }

// ---- Git ------------------------------------------------------------------------

bool AppModel::gitUnavailable() const { return git_->gitUnavailable(); }

// The branch goes through the same text conversion as the notice below, so the interface receives
// a QString and not the family's own type.
QString AppModel::currentBranchText() const { return VariantValues::text(git_->currentBranch()); }

// ---- Texts of other families ------------------------------------------------------

QString AppModel::noticeText() const { return VariantValues::text(notices_->notice()); }

}  // namespace tarnwick
