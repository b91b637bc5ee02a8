/*
 * Decides what the root view shows, as functions that take all their input as arguments and keep
 * no state. The route and banner functions pick one enum value by a fixed precedence, and separate
 * functions turn that value into the name or text that is displayed. The list functions all walk
 * the board through forEachCard and gather names in ordered sets, which removes duplicates and
 * sorts in one step.
 */
#include "RootRules.h"

#include <set>
#include <string_view>

#include "loading/DrawnText.h"

namespace tarnwick::RootRules {

DetailRoute detailRoute(bool taskOpen, BoardTab tab, bool hasOverviewMetrics) {
  // Tested before the tab, so a task opened from the overview shows even while the figures are
  // missing.
  if (taskOpen) return DetailRoute::task;
  switch (tab) {
    case BoardTab::overview: return hasOverviewMetrics ? DetailRoute::overview : DetailRoute::overviewSpinner;
    case BoardTab::board: return DetailRoute::board;
    case BoardTab::list: return DetailRoute::list;
    case BoardTab::plans: return DetailRoute::plans;
    case BoardTab::bugs: return DetailRoute::bugs;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new tab is not handled.
  return DetailRoute::board;
}

std::string routeName(DetailRoute route) {
  switch (route) {
    case DetailRoute::task: return "task";
    case DetailRoute::overviewSpinner: return "overviewSpinner";
    case DetailRoute::overview: return "overview";
    case DetailRoute::board: return "board";
    case DetailRoute::list: return "list";
    case DetailRoute::plans: return "plans";
    case DetailRoute::bugs: return "bugs";
  }
  return "board";
}

bool inspectorShown(bool inspectorVisible, bool taskOpen, BoardTab tab) {
  // On the list tab with no task open this is false even when the person wants the inspector; the
  // wish itself is not changed and counts again on the board tab.
  return inspectorVisible && (taskOpen || tab == BoardTab::board);
}

Banner banner(bool databaseBusy, const std::optional<std::string>& notice, bool runningOutsideApplications,
              bool installBannerDismissed) {
  if (databaseBusy) return Banner::databaseBusy;
  // Tests presence, not content: a notice holding an empty string still takes the banner, ahead of
  // the install warning.
  if (notice) return Banner::notice;
  if (runningOutsideApplications && !installBannerDismissed) return Banner::installLocation;
  return Banner::none;
}

std::string bannerText(Banner banner, const std::optional<std::string>& notice) {
  switch (banner) {
    case Banner::databaseBusy: return "Tarnwick is waiting for another process to finish writing.";
    case Banner::notice: return notice.value_or("");
    case Banner::installLocation:
      return "Tarnwick is running from outside your Applications folder. Move it there so your agents keep "
             "finding it.";
    case Banner::none: return "";
  }
  return "";
}

std::string bannerName(Banner banner) {
  switch (banner) {
    case Banner::databaseBusy: return "databaseBusy";
    case Banner::notice: return "notice";
    case Banner::installLocation: return "installLocation";
    case Banner::none: return "";
  }
  return "";
}

// The visitor gets references to the board's own cards. Callers that keep views into them, as the
// two list functions do, depend on this; views into copied cards would dangle.
void forEachCard(const LoadedBoard& loaded, const std::function<void(const TaskCardVM&)>& visit) {
  for (const ColumnVM& column : loaded.board.columns) {
    for (const TaskCardVM& card : column.cards) visit(card);
  }
  for (const TaskCardVM& card : loaded.backlogCards) visit(card);
}

std::vector<TaskCardVM> allCards(const LoadedBoard& loaded) {
  std::vector<TaskCardVM> cards;
  forEachCard(loaded, [&cards](const TaskCardVM& card) { cards.push_back(card); });
  return cards;
}

std::vector<std::string_view> availableTags(const LoadedBoard& loaded) {
  // Read in place: a copy of every card would copy every tag an agent wrote,
  // megabytes of them, at each rebuild.
  std::set<std::string_view> tags;
  forEachCard(loaded, [&tags](const TaskCardVM& card) { tags.insert(card.tags.begin(), card.tags.end()); });
  return {tags.begin(), tags.end()};
}

std::vector<std::string_view> offeredNames(std::vector<std::string_view> names) {
  // Blanks the views past the limit but keeps the count. If the limit were 2, the names a, b, c, d
  // would become a, b and two empty entries; a list within the limit is returned unchanged.
  for (std::size_t i = DrawnText::listedTags; i < names.size(); ++i) names[i] = {};
  return names;
}

std::vector<std::string> availableMilestones(const LoadedBoard& loaded) {
  std::set<std::string_view> names;
  forEachCard(loaded, [&names](const TaskCardVM& card) {
    if (card.milestoneName) names.insert(*card.milestoneName);
  });
  // Strings are made only here, one per distinct name, so unlike the tags the result does not
  // depend on the board staying alive.
  return {names.begin(), names.end()};
}

}  // namespace tarnwick::RootRules
