/*
 * Gathers model state, passes it to the pure functions of RootRules and converts the results to Qt
 * strings for QML. Nothing is cached: each getter computes its answer when read, and the two
 * signals only tell QML to read again. One signal covers the route, the inspector and the banner;
 * the other covers the filter lists, which depend on the loaded board alone. Getters fall back to
 * empty or false values once the model is gone.
 */
#include "RootBindings.h"

#include "model/AppModel.h"
#include "model/Notices.h"
#include "RootRules.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewMetrics.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

template <typename Text>
QStringList toStringList(const std::vector<Text>& texts) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(texts.size()));
  // The length is passed explicitly because a view need not end in a null byte. An empty view
  // still adds an empty entry, so the list keeps its length and the menu can count the names it
  // does not offer.
  for (const Text& text : texts) out << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return out;
}

}  // namespace

RootBindings::RootBindings(AppModel* model, QObject* parent) : QObject(parent), model_(model) {
  // A new input to the route, inspector or banner needs its signal in this list, or QML keeps
  // showing the old value.
  for (auto signal : {&AppModel::openDetailChanged, &AppModel::currentTabChanged, &AppModel::overviewMetricsChanged,
                      &AppModel::inspectorVisibleChanged, &AppModel::databaseBusyChanged, &AppModel::noticeChanged,
                      &AppModel::installBannerDismissedChanged}) {
    connect(model, signal, this, &RootBindings::changed);
  }
  // Kept apart from the signals above so that switching tabs or showing a notice does not rebuild
  // the tag and milestone lists.
  connect(model, &AppModel::loadedChanged, this, &RootBindings::boardChanged);
}

QStringList RootBindings::tabs() const {
  QStringList out;
  for (BoardTab tab : BoardTabs::all()) out << QString::fromUtf8(BoardTabs::rawValue(tab).data());
  return out;
}

// Goes by the open detail, not by the open task's ID.
bool RootBindings::taskOpen() const { return model_ && model_->navigation().openDetail().has_value(); }

QString RootBindings::detailRoute() const {
  if (!model_) return {};
  const auto route =
      RootRules::detailRoute(taskOpen(), model_->navigation().currentTab(), model_->overview().metrics().has_value());
  return QString::fromStdString(RootRules::routeName(route));
}

bool RootBindings::inspectorShown() const {
  return model_ && RootRules::inspectorShown(model_->inspectorVisible(), taskOpen(), model_->navigation().currentTab());
}

void RootBindings::setInspectorShown(bool shown) {
  if (model_) model_->setInspectorVisible(shown);
}

// Dereferences the model unchecked, so callers must test it first, as banner and bannerText do.
std::optional<std::string> RootBindings::shownNotice() const {
  // A passing notice first; a lasting one (live updates off) otherwise.
  if (model_->notices().notice()) return model_->notices().notice();
  return model_->notices().liveUpdatesOff();
}

QString RootBindings::banner() const {
  if (!model_) return {};
  return QString::fromStdString(RootRules::bannerName(RootRules::banner(
      model_->databaseBusy(), shownNotice(), model_->runningOutsideApplications(), model_->installBannerDismissed())));
}

QString RootBindings::bannerText() const {
  if (!model_) return {};
  // Read once, so that the choice of banner and its text rest on the same notice.
  const std::optional<std::string> notice = shownNotice();
  const auto which = RootRules::banner(model_->databaseBusy(), notice, model_->runningOutsideApplications(),
                                       model_->installBannerDismissed());
  return QString::fromStdString(RootRules::bannerText(which, notice));
}

QStringList RootBindings::availableTags() const {
  if (!model_ || !model_->boardRefresh().loaded()) return {};
  // The names are views into the loaded board until toStringList copies them, so no view outlives
  // this statement.
  return toStringList(RootRules::offeredNames(RootRules::availableTags(*model_->boardRefresh().loaded())));
}

QStringList RootBindings::availableMilestones() const {
  if (!model_ || !model_->boardRefresh().loaded()) return {};
  return toStringList(RootRules::availableMilestones(*model_->boardRefresh().loaded()));
}

}  // namespace tarnwick
