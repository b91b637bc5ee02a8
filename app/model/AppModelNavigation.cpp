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

void AppModel::select(BoardTab tab) { navigation_->select(tab); }

void AppModel::selectTab(const QString& tabRaw) {
  if (auto tab = BoardTabs::fromRaw(tabRaw.toStdString())) navigation_->select(*tab);
}

void AppModel::switchProject(const QString& id) { navigation_->switchProject(id.toStdString()); }

void AppModel::openTask(const QString& id) { navigation_->openTask(id.toStdString()); }

void AppModel::openPlan(const QString& id) { navigation_->openPlan(PlanSelection{id.toStdString(), false}); }

void AppModel::openMilestone(const QString& id) { navigation_->openPlan(PlanSelection{id.toStdString(), true}); }

void AppModel::closeTaskDetail() { navigation_->closeTaskDetail(); }

void AppModel::moveSelection(SelectionMove move) { navigation_->moveSelection(move); }

void AppModel::moveSelectionUp() { moveSelection(SelectionMove::up); }

void AppModel::moveSelectionDown() { moveSelection(SelectionMove::down); }

void AppModel::moveSelectionLeft() { moveSelection(SelectionMove::left); }

void AppModel::moveSelectionRight() { moveSelection(SelectionMove::right); }

void AppModel::newTask() { navigation_->setCreateSheet(CreateKind::task); }

void AppModel::newBug() { navigation_->setCreateSheet(CreateKind::bug); }

void AppModel::toggleInspector() { navigation_->toggleInspector(); }

void AppModel::toggleBacklog() { navigation_->toggleBacklog(); }

void AppModel::resetDetailPrompt() { navigation_->resetDetailPrompt(); }

BoardTab AppModel::currentTab() const { return navigation_->currentTab(); }

QString AppModel::currentTabText() const {
  return VariantValues::text(std::string(BoardTabs::rawValue(navigation_->currentTab())));
}

void AppModel::setCurrentTabText(const QString& tabRaw) {
  if (auto tab = BoardTabs::fromRaw(tabRaw.toStdString())) navigation_->setCurrentTab(*tab);
}

bool AppModel::inspectorVisible() const { return navigation_->inspectorVisible(); }

void AppModel::setInspectorVisible(bool on) { navigation_->setInspectorVisible(on); }

bool AppModel::backlogOpen() const { return navigation_->backlogOpen(); }

void AppModel::setBacklogOpen(bool on) { navigation_->setBacklogOpen(on); }

const std::optional<AppModel::CreateKind>& AppModel::createSheet() const { return navigation_->createSheet(); }

int AppModel::createSheetValue() const {
  const auto& sheet = navigation_->createSheet();
  return sheet ? static_cast<int>(*sheet) : -1;
}

void AppModel::setCreateSheetValue(int kind) {
  if (kind == 0 || kind == 1) {
    navigation_->setCreateSheet(static_cast<CreateKind>(kind));
  } else {
    navigation_->setCreateSheet(std::nullopt);
  }
}

const std::optional<TaskDetailVM>& AppModel::openDetail() const { return navigation_->openDetail(); }

QVariant AppModel::openDetailMap() const { return navigation_->openDetailMap(); }

const std::optional<PlanDetailVM>& AppModel::openPlanDetail() const { return navigation_->openPlanDetail(); }

QVariant AppModel::openPlanDetailMap() const { return navigation_->openPlanDetailMap(); }

bool AppModel::windowVisible() const { return navigation_->windowVisible(); }

void AppModel::setWindowVisible(bool visible) { navigation_->setWindowVisible(visible); }

const std::optional<std::string>& AppModel::selectedCardID() const { return navigation_->selectedCardID(); }

QString AppModel::selectedCardIDText() const { return VariantValues::text(navigation_->selectedCardID()); }

const std::optional<std::string>& AppModel::selectedProjectID() const { return navigation_->selectedProjectID(); }

void AppModel::setSelectedProjectID(std::optional<std::string> id) { navigation_->setSelectedProjectID(std::move(id)); }

const std::optional<std::string>& AppModel::openTaskID() const { return navigation_->openTaskID(); }

const std::optional<PlanSelection>& AppModel::openPlanSelection() const { return navigation_->openPlanSelection(); }

// ---- Overview ---------------------------------------------------------------

QFuture<void> AppModel::setOverviewRange(OverviewRange range) { return overview_->setRange(range); }

QFuture<void> AppModel::loadOverview() { return overview_->load(); }

OverviewRange AppModel::overviewRange() const { return overview_->range(); }

QString AppModel::overviewRangeText() const {
  return VariantValues::text(std::string(OverviewRanges::rawValue(overview_->range())));
}

const std::optional<OverviewData::Snapshot>& AppModel::overviewMetrics() const { return overview_->metrics(); }

QVariant AppModel::overviewMetricsMap() const { return overview_->metricsMap(); }

}  // namespace tarnwick
