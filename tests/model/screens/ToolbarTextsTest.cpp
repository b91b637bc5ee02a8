/*
 * Compares toolbar wording and filter-menu contents with literal expectations, without a window or
 * a model. The kind, priority and creator pickers are built from a BoardFilter, while the tag and
 * milestone submenus are built from two lists of names. The helper shown reduces a submenu to its
 * labels and its checked label, so one comparison covers content, order and current choice. Each
 * test builds its own input, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "loading/DrawnText.h"
#include "model/screens/FilterMenu.h"
#include "model/screens/ToolbarTexts.h"

namespace tarnwick {
namespace {

TEST(ToolbarTexts, NamesAndHelp) {
  EXPECT_EQ(ToolbarTexts::branchName("feature/login"), "Current branch feature/login");
  struct Case {
    std::string project;
    std::string title;
    std::string name;
    std::string help;
  };
  // An empty project name is the fallback case: the title shrinks to "Back", while the name and
  // the help speak of "the board". The shortcut is passed in and appears only in the help.
  const Case cases[] = {
      {"Norvel", "Norvel", "Back to Norvel", "Back to Norvel (Ctrl+[)"},
      {"", "Back", "Back to the board", "Back to the board (Ctrl+[)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolbarTexts::backTitle(c.project), c.title);
    EXPECT_EQ(ToolbarTexts::backName(c.project), c.name);
    EXPECT_EQ(ToolbarTexts::backHelp(c.project, "Ctrl+["), c.help);
  }
  EXPECT_EQ(ToolbarTexts::inspectorHelp(true, "Ctrl+Alt+I"), "Hide inspector (Ctrl+Alt+I)");
  EXPECT_EQ(ToolbarTexts::inspectorHelp(false, "Ctrl+Alt+I"), "Show inspector (Ctrl+Alt+I)");
  EXPECT_EQ(ToolbarTexts::filterName(false), "Filters");
  EXPECT_EQ(ToolbarTexts::filterName(true), "Filters, active");
}

// The labels of a submenu's choices and the one that is checked ("" for none).
std::pair<std::vector<std::string>, std::string> shown(const FilterMenu::Submenu& menu) {
  std::vector<std::string> labels;
  std::string checked;
  for (const FilterMenu::Choice& choice : menu.choices) {
    labels.push_back(choice.label);
    // If several choices were checked, the last of their labels would be the one returned.
    if (choice.checked) checked = choice.label;
  }
  return {labels, checked};
}

TEST(FilterMenu, PickersCheckTheCurrentChoice) {
  BoardFilter filter;
  std::vector<FilterMenu::Submenu> pickers = FilterMenu::pickers(filter);
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(pickers.size(), 3u);
  EXPECT_EQ(pickers[0].title, "Kind");
  EXPECT_EQ(shown(pickers[0]), std::make_pair(std::vector<std::string>{"All", "Tasks", "Bugs"}, std::string("All")));
  EXPECT_EQ(pickers[1].title, "Priority");
  EXPECT_EQ(shown(pickers[1]),
            std::make_pair(std::vector<std::string>{"All", "P0 only", "P0\u2013P1", "P0\u2013P2"}, std::string("All")));
  EXPECT_EQ(pickers[2].title, "Created by");
  EXPECT_EQ(shown(pickers[2]), std::make_pair(std::vector<std::string>{"Anyone", "You", "Agents"}, std::string("Anyone")));
  for (const auto& picker : pickers) EXPECT_TRUE(picker.marksCurrent) << picker.title;

  filter.kind = BoardFilter::Kind::bugs;
  filter.priorityMax = 1;
  filter.creator = BoardFilter::Creator::agents;
  pickers = FilterMenu::pickers(filter);
  EXPECT_EQ(shown(pickers[0]).second, "Bugs");
  EXPECT_EQ(shown(pickers[1]).second, "P0\u2013P1");
  // Index 2 is "P0–P1" and carries its limit, 1. Index 0 is "All" and carries -1, so "no limit"
  // stays distinct from the limit 0.
  EXPECT_EQ(pickers[1].choices[2].value, FilterMenu::Value(1));
  EXPECT_EQ(pickers[1].choices[0].value, FilterMenu::Value(-1));
  EXPECT_EQ(shown(pickers[2]).second, "Agents");
  // A limit the menu does not offer checks nothing.
  filter.priorityMax = 3;
  EXPECT_EQ(shown(FilterMenu::pickers(filter)[1]).second, "");
}

TEST(FilterMenu, ListsOnlyWhatThereIsInTheGivenOrder) {
  // With no names at all there is no submenu, rather than one that offers only "Any".
  EXPECT_TRUE(FilterMenu::lists({}, {}).empty());
  const std::vector<FilterMenu::Submenu> onlyMilestones = FilterMenu::lists({}, {"Beta"});
  ASSERT_EQ(onlyMilestones.size(), 1u);
  EXPECT_EQ(onlyMilestones[0].title, "Milestone");
  // The repeated "ui" shows that names are neither sorted nor merged: "Any" and the three names
  // give four choices.
  const std::vector<FilterMenu::Submenu> both = FilterMenu::lists({"ui", "api", "ui"}, {"Beta"});
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].title, "Tag");
  EXPECT_EQ(both[0].field, "tag");
  EXPECT_FALSE(both[0].marksCurrent);
  EXPECT_EQ(shown(both[0]).first, (std::vector<std::string>{"Any", "ui", "api", "ui"}));
  EXPECT_EQ(both[0].choices[0].value, FilterMenu::Value(std::string()));
  EXPECT_EQ(both[0].choices[2].value, FilterMenu::Value(std::string("api")));
}

// A list longer than the menu offers: the first names, each cut as a card
// cuts a title but written whole, then one inert entry counting the rest.
TEST(FilterMenu, ALongListOffersItsFirstNamesCutAndCountsTheRest) {
  // One grapheme longer than the cut, and the extra one takes two bytes in UTF-8. The label below
  // keeps the "a"s and puts an ellipsis in its place.
  std::vector<std::string> tags{std::string(DrawnText::titleGraphemes, 'a') + "\u00e9"};
  // The list's size ends the loop, not i: one long tag plus t0 to t43 makes 45.
  for (int i = 0; tags.size() < 45; ++i) tags.push_back("t" + std::to_string(i));
  const std::vector<FilterMenu::Submenu> menus = FilterMenu::lists(tags, {});
  ASSERT_EQ(menus.size(), 1u);
  const std::vector<FilterMenu::Choice>& choices = menus[0].choices;
  // "Any", the offered names and the count. The "+5" expected below means 45 - 40, so the 45 and
  // that label have to follow any change of listedTags.
  ASSERT_EQ(choices.size(), 1 + DrawnText::listedTags + 1);
  EXPECT_EQ(choices[1].label, std::string(DrawnText::titleGraphemes, 'a') + "\u2026");
  EXPECT_EQ(choices[1].value, FilterMenu::Value(tags[0]));
  // "Any" takes index 0 and shifts the names by one, so the last offered name sits at index
  // listedTags.
  EXPECT_EQ(choices[DrawnText::listedTags].label, tags[DrawnText::listedTags - 1]);
  EXPECT_TRUE(choices[DrawnText::listedTags].enabled);
  EXPECT_EQ(choices.back().label, "+5");
  EXPECT_FALSE(choices.back().enabled);
  // Exactly as many as are offered: no count.
  tags.resize(DrawnText::listedTags);
  EXPECT_EQ(FilterMenu::lists(tags, {})[0].choices.size(), 1 + DrawnText::listedTags);
}

}  // namespace
}  // namespace tarnwick
