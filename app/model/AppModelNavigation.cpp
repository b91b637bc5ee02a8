// The model's QML-facing names for navigation and the overview, forwarded to
// the families that own them (Navigation, OverviewMetrics).
#include "model/AppModel.h"

#include "model/BoardTab.h"
#include "model/Navigation.h"
#include "model/OverviewRange.h"
#include "model/PlanSelection.h"
#include "model/OverviewMetrics.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

// ---- Navigation -------------------------------------------------------------

void AppModel::selectTab(const QString& tabRaw) {
  // An unknown tab name is ignored and the current tab stays, so a misspelt name in QML shows up
  // as a click that does nothing.
  if (auto tab = BoardTabs::fromRaw(tabRaw.toStdString())) navigation_->select(*tab);
}

void AppModel::switchProject(const QString& id) { navigation_->switchProject(id.toStdString()); }

void AppModel::openTask(const QString& id) { navigation_->openTask(id.toStdString()); }

// Plans and milestones share one selection and differ only in its second field. The refresh reads
// that flag to choose between loadPlan and loadMilestone, so a wrong flag would look the id up
// with the wrong loader.
void AppModel::openPlan(const QString& id) { navigation_->openPlan(PlanSelection{id.toStdString(), false}); }

void AppModel::openMilestone(const QString& id) { navigation_->openPlan(PlanSelection{id.toStdString(), true}); }

void AppModel::moveSelectionUp() { navigation_->moveSelection(SelectionMove::up); }

void AppModel::moveSelectionDown() { navigation_->moveSelection(SelectionMove::down); }

void AppModel::moveSelectionLeft() { navigation_->moveSelection(SelectionMove::left); }

void AppModel::moveSelectionRight() { navigation_->moveSelection(SelectionMove::right); }

// Setting a kind is what asks for the create sheet; cancelCreate takes it back by setting no kind.
void AppModel::newTask() { navigation_->setCreateSheet(CreateKind::task); }

void AppModel::newBug() { navigation_->setCreateSheet(CreateKind::bug); }

void AppModel::toggleInspector() { navigation_->toggleInspector(); }

QString AppModel::currentTabText() const {
  return VariantValues::text(std::string(BoardTabs::rawValue(navigation_->currentTab())));
}

void AppModel::setCurrentTabText(const QString& tabRaw) {
  // This is the write side of the tab property and goes to setCurrentTab, where selectTab goes to
  // select. Both ignore an unknown name.
  if (auto tab = BoardTabs::fromRaw(tabRaw.toStdString())) navigation_->setCurrentTab(*tab);
}

bool AppModel::inspectorVisible() const { return navigation_->inspectorVisible(); }

void AppModel::setInspectorVisible(bool on) { navigation_->setInspectorVisible(on); }

bool AppModel::backlogOpen() const { return navigation_->backlogOpen(); }

void AppModel::setBacklogOpen(bool on) { navigation_->setBacklogOpen(on); }

int AppModel::createSheetValue() const {
  const auto& sheet = navigation_->createSheet();
  // An int cannot be empty, so -1 stands for no sheet; otherwise the value is the number of the
  // CreateKind.
  return sheet ? static_cast<int>(*sheet) : -1;
}

void AppModel::setCreateSheetValue(int kind) {
  // Only 0 and 1 are cast to CreateKind. Any other number, such as the -1 that createSheetValue
  // gives or a stray 7, closes the sheet instead of making an enum value without a name. A further
  // kind would have to be let through here too.
  if (kind == 0 || kind == 1) {
    navigation_->setCreateSheet(static_cast<CreateKind>(kind));
  } else {
    navigation_->setCreateSheet(std::nullopt);
  }
}

TaskDetailValue AppModel::openDetailValue() const { return navigation_->openDetailValue(); }

PlanDetailValue AppModel::openPlanDetailValue() const { return navigation_->openPlanDetailValue(); }

bool AppModel::windowVisible() const { return navigation_->windowVisible(); }

// The poll loop depends on this flag: while it is false, pollTick does not look at the database
// and the wait is the slow 5 s one. The fast 1 s wait also needs the application to be active.
void AppModel::setWindowVisible(bool visible) { navigation_->setWindowVisible(visible); }

QString AppModel::selectedCardIDText() const { return VariantValues::text(navigation_->selectedCardID()); }

// ---- Overview ---------------------------------------------------------------

QString AppModel::overviewRangeText() const {
  return VariantValues::text(std::string(OverviewRanges::rawValue(overview_->range())));
}

OverviewFiguresValue AppModel::overviewMetricsValue() const { return overview_->metricsValue(); }

}  // namespace tarnwick
