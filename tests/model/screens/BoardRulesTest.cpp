/*
 * Pins down the board's rules as functions that take plain values: how large a lane comes out,
 * which order number a dropped card gets, what a key press does to the peek, and what a peek says
 * or finds. Sizing and keys run through tables of cases, while the drop and peek rules are called
 * one by one. Each test builds its own input and shares no state with the others, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include "model/screens/BoardKeys.h"
#include "model/screens/DropOrder.h"
#include "model/screens/LaneLayout.h"
#include "model/screens/PeekTexts.h"

namespace tarnwick {
namespace {

// The expected widths fit 36 points taken off the outside and 14 between neighbouring lanes: (800
// - 36 - 3 * 14) / 4 = 180.5, and 500 - 36 = 464 for a single lane. Heights lose 32, and a guide
// takes its own height and gap on top: 600 - 32 - 200 - 14 = 354.
TEST(LaneLayout, SizesLanesForTheOfferedSpace) {
  struct Case {
    double width;
    double height;
    int columns;
    std::optional<double> guide;
    double laneWidth;
    bool fill;
    double laneHeight;
  };
  const Case cases[] = {
      {800, 600, 4, std::nullopt, 180.5, true, 568},
      {760, 600, 4, std::nullopt, 172, false, 568},  // 170.5 wide would be too narrow
      {766, 600, 4, std::nullopt, 172, true, 568},   // exactly 172 fits
      {500, 600, 0, std::nullopt, 464, true, 568},   // no columns sizes as one
      {800, 600, 4, 200.0, 180.5, true, 354},        // guide and its 14-pt gap
      {800, 20, 4, std::nullopt, 180.5, true, 0},    // never below 0
      {800, 100, 4, 120.0, 180.5, true, 0},
  };
  for (const Case& c : cases) {
    const LaneLayout layout = LaneLayout::of(c.width, c.height, c.columns, c.guide);
    EXPECT_DOUBLE_EQ(layout.laneWidth, c.laneWidth) << c.width << " x " << c.height;
    EXPECT_EQ(layout.fill, c.fill) << c.width;
    EXPECT_DOUBLE_EQ(layout.laneHeight, c.laneHeight) << c.height;
  }
  // columnWidth keeps the computed share even below the minimum, while laneWidth is raised to 172
  // and fill turns false for the same input.
  EXPECT_DOUBLE_EQ(LaneLayout::of(760, 600, 4, std::nullopt).columnWidth, 170.5);
}

TEST(DropOrder, OntoACardLandsJustBeforeIt) {
  using DropOrder::LaneCard;
  // Orders are doubles, so a card fits between two neighbours by changing its own number alone.
  const std::vector<LaneCard> lane{{"a", 1.0}, {"b", 2.0}, {"c", 3.0}};
  // The first card has no neighbour above, so the result is its order minus one: 1.0 - 1 = 0.0.
  EXPECT_EQ(DropOrder::ontoCard(lane, 0, "x"), 0.0);
  EXPECT_EQ(DropOrder::ontoCard({{"x", 0.0}, {"a", 1.0}}, 0, "y"), -1.0);  // again onto the new first card
  // Between two cards the result is their mean: (2.0 + 3.0) / 2 = 2.5.
  EXPECT_EQ(DropOrder::ontoCard(lane, 2, "x"), 2.5);
  // The neighbour above may be the dragged card itself: the mean still holds.
  EXPECT_EQ(DropOrder::ontoCard(lane, 2, "b"), 2.5);
  EXPECT_EQ(DropOrder::ontoCard(lane, 1, "b"), std::nullopt);  // onto itself
  EXPECT_EQ(DropOrder::ontoCard(lane, 0, ""), std::nullopt);
  // Valid indexes here are 0 to 2. One past either end yields no order at all, not the order of
  // the nearest card.
  EXPECT_EQ(DropOrder::ontoCard(lane, 3, "x"), std::nullopt);
  EXPECT_EQ(DropOrder::ontoCard(lane, -1, "x"), std::nullopt);
}

TEST(DropOrder, OntoALaneLandsAfterItsLastCard) {
  // An empty lane has no last card to add one to, so its first card gets 1.0.
  EXPECT_EQ(DropOrder::ontoLane({}, "x"), 1.0);
  EXPECT_EQ(DropOrder::ontoLane({{"a", 2.0}, {"b", 7.5}}, "x"), 8.5);
  // The lane's own last card dropped below itself moves one further down.
  EXPECT_EQ(DropOrder::ontoLane({{"a", 2.0}, {"b", 7.5}}, "b"), 8.5);
  EXPECT_EQ(DropOrder::ontoLane({{"a", 2.0}}, ""), std::nullopt);
}

TEST(BoardKeys, EveryKeyOfTheTable) {
  using BoardKeys::Call;
  using BoardKeys::Key;
  struct Case {
    Key key;
    std::string selected;
    std::string peek;
    // The expected outcome in order: whether the key was consumed, the id whose peek is open
    // afterwards (empty for none), and the call left to make.
    BoardKeys::Step step;
  };
  // Arrows, enter and an effective menu key leave no peek open, even if one was open before. A
  // consumed key without a selection makes no call unless it is an arrow, and an unknown key is
  // passed on with the peek untouched.
  const Case cases[] = {
      {Key::up, "a", "a", {true, "", Call::selectUp}},
      {Key::down, "", "", {true, "", Call::selectDown}},
      {Key::left, "a", "", {true, "", Call::selectLeft}},
      {Key::right, "a", "b", {true, "", Call::selectRight}},
      {Key::enter, "a", "a", {true, "", Call::activateSelected}},
      {Key::space, "a", "", {true, "a", Call::none}},   // opens the selected card's peek
      {Key::space, "a", "a", {true, "", Call::none}},   // and closes it again
      {Key::space, "b", "a", {true, "b", Call::none}},  // another card's peek moves to the selection
      {Key::space, "", "", {true, "", Call::none}},     // nothing selected: consumed, nothing else
      {Key::menu, "a", "a", {true, "", Call::openMenu}},  // the menu replaces the peek
      {Key::menu, "", "b", {true, "b", Call::none}},     // nothing selected: consumed, nothing else
      {Key::other, "a", "a", {false, "a", Call::none}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoardKeys::step(c.key, c.selected, c.peek), c.step)
        << static_cast<int>(c.key) << " sel=" << c.selected << " peek=" << c.peek;
  }
}

TEST(PeekTexts, LabelsValueAndFiles) {
  TaskCardVM card;
  card.id = "t1";
  card.key = "TW-45";
  card.title = "Fix login";
  card.priorityLabel = "P1";
  card.status = TaskStatus::inProgress;
  EXPECT_EQ(PeekTexts::accessibleLabel(card), "TW-45, Fix login");
  EXPECT_EQ(PeekTexts::accessibleValue(card), "In progress, P1");
  // Priority and status alone are no extras. The steps below set files, tags and milestone one at
  // a time, clearing the one before, to show that each is enough by itself.
  EXPECT_FALSE(PeekTexts::showsExtras(card));
  EXPECT_EQ(PeekTexts::filesText(0), "");
  EXPECT_EQ(PeekTexts::filesText(1), "1 file");
  EXPECT_EQ(PeekTexts::filesText(12), "12 files");
  card.filesCount = 1;
  EXPECT_TRUE(PeekTexts::showsExtras(card));
  card.filesCount = 0;
  card.tags = {"ui"};
  EXPECT_TRUE(PeekTexts::showsExtras(card));
  card.tags.clear();
  card.milestoneName = "Beta";
  EXPECT_TRUE(PeekTexts::showsExtras(card));
}

TEST(PeekTexts, FindsOnlyCardsOfTheLoadedBoard) {
  BoardVM board;
  board.columns.resize(4);
  // The card sits in the second column, so a search that stopped at the first would fail here.
  board.columns[1].cards.push_back(TaskCardVM{});
  board.columns[1].cards.back().id = "lane";
  std::vector<TaskCardVM> backlog(1);
  backlog.back().id = "parked";
  ASSERT_NE(PeekTexts::findCard(board, backlog, "lane"), nullptr);
  ASSERT_NE(PeekTexts::findCard(board, backlog, "parked"), nullptr);
  EXPECT_EQ(PeekTexts::findCard(board, backlog, "elsewhere"), nullptr);
  EXPECT_EQ(PeekTexts::findCard(board, backlog, ""), nullptr);
}

}  // namespace
}  // namespace tarnwick
