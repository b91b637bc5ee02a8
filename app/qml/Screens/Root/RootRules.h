#pragma once
// The decisions of the main window's root view, kept out of QML so they can be
// tested as plain functions: which screen the detail column shows, whether the
// inspector column is shown, which banner (if any) tops the window, and the
// filter menu's tag and milestone lists.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/LoadedBoard.h"
#include "loading/TaskCardVM.h"
#include "model/BoardTab.h"

namespace tarnwick::RootRules {

// What the detail column shows. The open task wins over every tab; the
// overview shows a spinner until its figures are loaded.
enum class DetailRoute { task, overviewSpinner, overview, board, list, plans, bugs };
DetailRoute detailRoute(bool taskOpen, BoardTab tab, bool hasOverviewMetrics);
// "task", "overviewSpinner", "overview", "board", "list", "plans", "bugs".
std::string routeName(DetailRoute route);

// The inspector column shows while the person wants it and either a task is
// open or the board tab is current.
bool inspectorShown(bool inspectorVisible, bool taskOpen, BoardTab tab);

// At most one banner, the first that applies: database busy, then the notice,
// then the install-location warning until it is dismissed.
enum class Banner { none, databaseBusy, notice, installLocation };
Banner banner(bool databaseBusy, const std::optional<std::string>& notice, bool runningOutsideApplications,
              bool installBannerDismissed);
// The banner's text: the fixed sentence of the busy and install banners, the
// notice itself for the notice banner, "" for none.
std::string bannerText(Banner banner, const std::optional<std::string>& notice);
// "", "databaseBusy", "notice", "installLocation".
std::string bannerName(Banner banner);

// Visits every card of the board's columns in column order, then the backlog
// cards, in place.
void forEachCard(const LoadedBoard& loaded, const std::function<void(const TaskCardVM&)>& visit);
// Copies of the cards forEachCard visits, in its order.
std::vector<TaskCardVM> allCards(const LoadedBoard& loaded);
// The distinct tags of allCards(), sorted by plain byte comparison (so "UI"
// comes before "ui"), read in place: valid while `loaded` is.
std::vector<std::string_view> availableTags(const LoadedBoard& loaded);
// The distinct milestone names of allCards() that have one, sorted the same way.
std::vector<std::string> availableMilestones(const LoadedBoard& loaded);
// The names a filter menu's list is handed: the first `DrawnText::listedTags`
// whole (a choice filters by its whole name), then an empty one for each name
// the list only counts in its "+N". An agent may tag a task with thousands of
// tags of megabytes each; those the menu does not offer are never converted
// or copied on their way to it, at every refresh of the board.
std::vector<std::string_view> offeredNames(std::vector<std::string_view> names);

}  // namespace tarnwick::RootRules
