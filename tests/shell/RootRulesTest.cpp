// The root view's, the windows' and the tray's rules as plain functions.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QImage>
#include <QSignalSpy>

#include "loading/DrawnText.h"
#include "model/TaskCreation.h"
#include "model/screens/FilterMenu.h"
#include "RootActions.h"
#include "RootRules.h"
#include "shell/SceneRules.h"
#include "shell/TrayMenu.h"

namespace tarnwick {
namespace {

using RootRules::Banner;
using RootRules::DetailRoute;

// A board with no columns filled in and no backlog, built anew on each call, so a test can resize
// the columns and add cards without affecting another test.
LoadedBoard emptyBoard() {
  return LoadedBoard{Project{}, BoardVM{}, {}, {}, {}, {}, {}, {}, {}, {},
                     ActorDirectory({}, ActorRef{"human", "You", "S", "4A505C"})};
}

// Fills the three fields that the tag, milestone and card-order tests compare. Leaving the
// milestone out gives std::nullopt, a card that adds nothing to the milestone list, which differs
// from a milestone with an empty name.
TaskCardVM card(std::string id, std::vector<std::string> tags, std::optional<std::string> milestone = {}) {
  TaskCardVM c;
  c.id = std::move(id);
  c.tags = std::move(tags);
  c.milestoneName = std::move(milestone);
  return c;
}

// An open task outranks the tab, so both rows with taskOpen set expect the task route. The metrics
// flag decides between spinner and overview on the overview tab; on the list tab it is true as
// well and must change nothing.
TEST(RootRules, DetailRouteFollowsTheOpenTaskThenTheTab) {
  struct Case {
    bool taskOpen;
    BoardTab tab;
    bool metrics;
    DetailRoute route;
  };
  for (const Case& c : std::vector<Case>{
           {true, BoardTab::plans, false, DetailRoute::task},
           {true, BoardTab::overview, false, DetailRoute::task},
           {false, BoardTab::overview, false, DetailRoute::overviewSpinner},
           {false, BoardTab::overview, true, DetailRoute::overview},
           {false, BoardTab::board, false, DetailRoute::board},
           {false, BoardTab::list, true, DetailRoute::list},
           {false, BoardTab::plans, false, DetailRoute::plans},
           {false, BoardTab::bugs, false, DetailRoute::bugs},
       }) {
    // The cases share one assertion, so the expected route's name is streamed to tell which row
    // failed.
    EXPECT_EQ(RootRules::detailRoute(c.taskOpen, c.tab, c.metrics), c.route) << RootRules::routeName(c.route);
  }
}

// The first argument is the user's own show or hide choice and wins over everything: with it
// false, even an open task brings up no inspector. With it true, an open task shows the inspector
// on each tab, and without one the board alone does.
TEST(RootRules, InspectorShowsOnTheBoardOrForAnOpenTask) {
  for (BoardTab tab : BoardTabs::all()) {
    EXPECT_FALSE(RootRules::inspectorShown(false, true, tab));
    EXPECT_TRUE(RootRules::inspectorShown(true, true, tab));
    EXPECT_EQ(RootRules::inspectorShown(true, false, tab), tab == BoardTab::board);
  }
}

// The order is busy, then notice, then install location. Each row takes away the winner of the one
// before: with all three applying busy wins, without busy the notice, without the notice the
// location. Dismissal is tried against the location banner. The last row holds an empty string,
// which still counts as a notice because the optional has a value.
TEST(RootRules, TheFirstBannerThatAppliesWins) {
  const std::optional<std::string> notice = "Removed Alpha from Tarnwick. Its files are still on disk.";
  struct Case {
    bool busy;
    std::optional<std::string> notice;
    bool outside;
    bool dismissed;
    Banner banner;
  };
  for (const Case& c : std::vector<Case>{
           {true, notice, true, false, Banner::databaseBusy},
           {false, notice, true, false, Banner::notice},
           {false, std::nullopt, true, false, Banner::installLocation},
           {false, std::nullopt, true, true, Banner::none},
           {false, std::nullopt, false, false, Banner::none},
           {false, std::string(), false, false, Banner::notice},
       }) {
    EXPECT_EQ(RootRules::banner(c.busy, c.notice, c.outside, c.dismissed), c.banner)
        << RootRules::bannerName(c.banner);
  }
  // The notice is passed along for the busy and none banners too, to show that the kind picks the
  // text: a waiting notice must not leak into either of them.
  EXPECT_EQ(RootRules::bannerText(Banner::databaseBusy, notice),
            "Tarnwick is waiting for another process to finish writing.");
  EXPECT_EQ(RootRules::bannerText(Banner::notice, notice), *notice);
  EXPECT_EQ(RootRules::bannerText(Banner::installLocation, std::nullopt),
            "Tarnwick is running from outside your Applications folder. Move it there so your agents keep finding "
            "it.");
  EXPECT_EQ(RootRules::bannerText(Banner::none, notice), "");
}

// Names are compared byte by byte, so "UI" and "ui" stay two tags and capitals sort before small
// letters: "UI", "api", "parked", "ui". The "ui" on cards a and b is listed once, and so is
// "Beta", which sits on one board card and one backlog card.
TEST(RootRules, TagsAndMilestonesAreDistinctSortedAndIncludeTheBacklog) {
  LoadedBoard loaded = emptyBoard();
  // Columns 1 and 2 stay empty on purpose of the index checks below: cards are gathered column by
  // column and then from the backlog, giving a, b, c, d, e, so c from column 3 lands at index 2
  // and e at index 4.
  loaded.board.columns.resize(4);
  loaded.board.columns[0].cards = {card("a", {"ui"}, "Beta"), card("b", {"ui", "api"})};
  loaded.board.columns[3].cards = {card("c", {"UI"}, "Alpha")};
  loaded.backlogCards = {card("d", {"parked"}, "Beta"), card("e", {})};

  EXPECT_EQ(RootRules::availableTags(loaded), (std::vector<std::string_view>{"UI", "api", "parked", "ui"}));
  EXPECT_EQ(RootRules::availableMilestones(loaded), (std::vector<std::string>{"Alpha", "Beta"}));
  const std::vector<TaskCardVM> all = RootRules::allCards(loaded);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[2].id, "c");
  EXPECT_EQ(all[4].id, "e");
  EXPECT_TRUE(RootRules::availableTags(emptyBoard()).empty());
}

// The filter menu is handed the names it offers whole and only counts the
// rest: a 2 MB tag past the offered ones never crosses, yet "+N" holds it.
TEST(RootRules, TheFilterMenuIsHandedOnlyTheNamesItOffers) {
  LoadedBoard loaded = emptyBoard();
  loaded.board.columns.resize(1);
  std::vector<std::string> many;
  // Numbers from 100 to 149 all have three digits, so byte order equals numeric order and the name
  // at a given index can be computed. The huge tag starts with "x" and therefore sorts after every
  // "tag-" name, past the offered ones.
  for (int i = 0; i < 50; ++i) many.push_back("tag-" + std::to_string(100 + i));
  const std::string huge(2 * 1024 * 1024, 'x');
  loaded.board.columns[0].cards = {card("a", many), card("b", {huge})};

  const std::vector<std::string_view> offered = RootRules::offeredNames(RootRules::availableTags(loaded));
  // The list keeps its full length, 50 small tags plus the huge one, because the menu derives its
  // "+N" from the number of entries. Names past the limit stay as empty views rather than being
  // removed.
  ASSERT_EQ(offered.size(), 51u);
  EXPECT_EQ(offered[0], "tag-100");
  EXPECT_EQ(offered[DrawnText::listedTags - 1], "tag-" + std::to_string(100 + DrawnText::listedTags - 1));
  std::size_t handedBytes = 0;
  // Summing the sizes past the limit proves that those entries carry no bytes at all; checking the
  // last entry alone would miss a name left in between.
  for (std::size_t i = DrawnText::listedTags; i < offered.size(); ++i) handedBytes += offered[i].size();
  EXPECT_EQ(handedBytes, 0u);

  const std::vector<FilterMenu::Submenu> menus =
      FilterMenu::lists(std::vector<std::string>(offered.begin(), offered.end()), {});
  // The milestone list is empty, and an empty list yields no submenu, so the tags' submenu stands
  // alone.
  ASSERT_EQ(menus.size(), 1u);
  // 51 names with 40 of them listed leave 11 for the closing entry. The first name is at index 1
  // because one other choice comes before the names.
  EXPECT_EQ(menus[0].choices.back().label, "+11");
  EXPECT_EQ(menus[0].choices[1].value, FilterMenu::Value(std::string("tag-100")));

  // A short list is handed whole.
  const std::vector<std::string_view> few{"api", "ui"};
  EXPECT_EQ(RootRules::offeredNames(few), few);
}

// Capture and preference are given opposite values, so a result taken from the wrong one fails.
// Without a capture the stored word is matched exactly: "Dark" with a capital is no known value
// and falls back to the system scheme.
TEST(SceneRules, ColourSchemeComesFromTheCaptureElseThePreference) {
  CaptureConfig capture;
  capture.scene = "board-hero";
  capture.appearance = CaptureConfig::Appearance::light;
  EXPECT_EQ(SceneRules::colourScheme(capture, "dark"), ForcedScheme::light);
  capture.appearance = CaptureConfig::Appearance::dark;
  EXPECT_EQ(SceneRules::colourScheme(capture, "light"), ForcedScheme::dark);
  EXPECT_EQ(SceneRules::colourScheme(std::nullopt, "system"), ForcedScheme::system);
  EXPECT_EQ(SceneRules::colourScheme(std::nullopt, "light"), ForcedScheme::light);
  EXPECT_EQ(SceneRules::colourScheme(std::nullopt, "dark"), ForcedScheme::dark);
  EXPECT_EQ(SceneRules::colourScheme(std::nullopt, "Dark"), ForcedScheme::system);

  // The phase depends on the scene's name, not just on a capture being there. Where none applies
  // the answer is std::nullopt, which a caller can tell apart from a phase of zero.
  EXPECT_EQ(SceneRules::captureTrailPhase(capture), 0.62);
  capture.scene = "board-planned";
  EXPECT_EQ(SceneRules::captureTrailPhase(capture), std::nullopt);
  EXPECT_EQ(SceneRules::captureTrailPhase(std::nullopt), std::nullopt);
}

// All four pairs are listed because a single true argument is not enough to keep the program
// running after its window closes; both must hold. Otherwise the user would be left with a process
// and no way back to it.
TEST(SceneRules, ClosingQuitsUnlessATrayCanReopen) {
  EXPECT_TRUE(SceneRules::quitsOnClose(false, false));
  EXPECT_TRUE(SceneRules::quitsOnClose(false, true));
  EXPECT_TRUE(SceneRules::quitsOnClose(true, false));
  EXPECT_FALSE(SceneRules::quitsOnClose(true, true));
  EXPECT_TRUE(SceneRules::windowVisible(true, false));
  EXPECT_FALSE(SceneRules::windowVisible(true, true));
  EXPECT_FALSE(SceneRules::windowVisible(false, false));
}

TEST(TrayMenu, RowTextAndDotColour) {
  MenuTaskVM task{"id", "TW-45", "Fix login", "Tarnwick", "6A717C"};
  // The title is a directional isolate: a right-to-left override in it
  // never reorders the key.
  EXPECT_EQ(TrayMenu::rowText(task), QString::fromUtf8("TW-45  \u2068Fix login\u2069"));
  // The override character is kept in the text rather than stripped. What contains it is the
  // isolate pair around the title, so the pair has to enclose the whole title and nothing of the
  // key.
  MenuTaskVM reversed{"id", "TW-44", "\u202Eevil", "Tarnwick", ""};
  EXPECT_EQ(TrayMenu::rowText(reversed), QString::fromUtf8("TW-44  \u2068\u202Eevil\u2069"));
  // Stored text shows as written: no mnemonic, no shortcut column, one line.
  MenuTaskVM marked{"id", "TW-46", "R&D\tnotes\n<b>x</b>", "Tarnwick", ""};
  // QAction reads a single "&" as a mnemonic mark and a tab as the start of the shortcut column,
  // hence the doubled "&" and the spaces in place of the tab and the line break. The markup stays
  // as plain characters.
  EXPECT_EQ(TrayMenu::rowText(marked), QString::fromUtf8("TW-46  \u2068R&&D notes <b>x</b>\u2069"));
  MenuTaskVM longer{"id", "TW-47", std::string(100000, 'a'), "Tarnwick", ""};
  // The limit counts the key, the two spaces and the opening isolate: "TW-47  " is 7 characters
  // and the isolate 1, which leaves maxRowCharacters - 8 for the title. The ellipsis comes on top,
  // and the closing isolate falls away with the cut.
  EXPECT_EQ(TrayMenu::rowText(longer), QStringLiteral("TW-47  ") + QChar(0x2068) +
                                           QString(TrayMenu::maxRowCharacters - 8, 'a') + QChar(0x2026));

  const QColor fallback(1, 2, 3);
  // Marks at either end are stripped, however many, and the digits may be in either case. With
  // eight digits the last six count: "FF6A717C" gives the same colour as "6A717C".
  EXPECT_EQ(TrayMenu::dotColor("6A717C", fallback), QColor(0x6A, 0x71, 0x7C));
  EXPECT_EQ(TrayMenu::dotColor("#6A717C", fallback), QColor(0x6A, 0x71, 0x7C));
  EXPECT_EQ(TrayMenu::dotColor("##6a717c#", fallback), QColor(0x6A, 0x71, 0x7C));
  EXPECT_EQ(TrayMenu::dotColor("FF6A717C", fallback), QColor(0x6A, 0x71, 0x7C));
  // Nothing here may pass as a colour: no digits left after stripping, a letter outside hex, 17
  // digits (more than 64 bits hold), a sign, and a leading space that a lenient number parser
  // would skip.
  for (const char* bad : {"", "#", "xyz", "6A717G", "12345678901234567", "-1", " 6A717C"}) {
    EXPECT_EQ(TrayMenu::dotColor(bad, fallback), fallback) << bad;
  }
  EXPECT_TRUE(TrayMenu::secondaryColor().isValid());
}

// Agents retitle in-progress tasks many times a second: a list with as many
// rows keeps the menu's actions and changes only the rows that differ; an
// equal list changes nothing; a different number of rows builds it anew.
TEST(TrayMenu, RelabelsOnlyTheRowsThatChanged) {
  TrayMenu tray;
  auto texts = [&] {
    QStringList shown;
    for (QAction* action : tray.menu()->actions()) shown << action->text();
    return shown;
  };
  const MenuTaskVM first{"a", "TW-1", "Write the parser", "Tarnwick", "6A717C"};
  const MenuTaskVM second{"b", "TW-2", "Ship the notes", "Tarnwick", "#C0FFEE"};
  tray.rebuild({first, second});
  // These pointers are the actions' identity: comparing the lists later shows whether the menu
  // kept its objects, which equal texts could not. They are used only while the number of rows
  // stays at two, since another count builds new actions.
  const QList<QAction*> built = tray.menu()->actions();
  ASSERT_EQ(built.size(), 7);  // two rows, separator, quick add, open, separator, quit
  // A QSignalSpy is a QObject and cannot be copied, while QList needs elements that can, so each
  // spy is held through a shared pointer.
  QList<std::shared_ptr<QSignalSpy>> changes;
  for (QAction* action : built) changes << std::make_shared<QSignalSpy>(action, &QAction::changed);
  // Reading also clears the spies, so every call reports the rows changed since the call before.
  // Indexes run over the whole menu, so a needless change to a separator or a fixed entry would
  // show up as well.
  auto changedRows = [&] {
    std::vector<int> rows;
    for (int i = 0; i < changes.size(); ++i) {
      if (changes[i]->count() > 0) rows.push_back(i);
      changes[i]->clear();
    }
    return rows;
  };

  tray.rebuild({first, second});
  EXPECT_EQ(tray.menu()->actions(), built);
  EXPECT_EQ(changedRows(), std::vector<int>{});

  MenuTaskVM retitled = second;
  retitled.title = "Ship the release notes";
  tray.rebuild({first, retitled});
  EXPECT_EQ(tray.menu()->actions(), built);
  EXPECT_EQ(changedRows(), std::vector<int>{1});
  EXPECT_EQ(texts().at(1), TrayMenu::rowText(retitled));

  // Reordered, one dot recoloured: both rows relabelled, the dot redrawn.
  MenuTaskVM recoloured = first;
  recoloured.hueHex = "#112233";
  tray.rebuild({retitled, recoloured});
  EXPECT_EQ(tray.menu()->actions(), built);
  // Rows are matched by position, not by task: "a" and "b" swapped places, so both positions hold
  // new text although no task was added or removed.
  EXPECT_EQ(changedRows(), (std::vector<int>{0, 1}));
  EXPECT_EQ(texts().mid(0, 2), (QStringList{TrayMenu::rowText(retitled), TrayMenu::rowText(recoloured)}));
  // The centre pixel of the 16 by 16 icon lies well inside the dot, away from its softened edge,
  // so the colour can be compared exactly.
  EXPECT_EQ(built[1]->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0x11, 0x22, 0x33));

  tray.rebuild({first});
  EXPECT_EQ(texts(), (QStringList{TrayMenu::rowText(first), "", "Quick add…", "Open Tarnwick", "", "Quit Tarnwick"}));
  tray.rebuild({});
  // With no tasks a disabled placeholder takes the row's place. The rebuild with one task after it
  // checks that the placeholder's text does not linger, though one row stands there in both cases.
  EXPECT_EQ(texts().front(), "No tasks in progress");
  EXPECT_FALSE(tray.menu()->actions().front()->isEnabled());
  tray.rebuild({second});
  EXPECT_EQ(texts().front(), TrayMenu::rowText(second));
}

// What a desktop's tray shows of a row exported over D-Bus: Qt turns the
// first "&" that is not the last character into the wire's "_", and the
// wire's reader takes "__" as "_" and drops a lone "_" (a mnemonic mark).
QString shownOverDBus(const QString& actionText) {
  QString wire = actionText;
  // Only the first "&" is looked at, so a later one reaches the desktop unchanged. Doubling every
  // "&" would therefore show too many: "R&&D && more" would come out as "R&D && more".
  const qsizetype at = wire.indexOf(QLatin1Char('&'));
  if (at >= 0 && at != wire.size() - 1) wire[at] = QLatin1Char('_');
  QString shown;
  for (qsizetype i = 0; i < wire.size(); ++i) {
    if (wire.at(i) == QLatin1Char('_')) {
      // A pair moves the index on by one and adds a single "_"; a lone one adds nothing. So
      // "R&&D__x" becomes "R_&D__x" on the wire and is shown as "R&D_x", while an undoubled "_x"
      // would lose its underscore.
      if (i + 1 < wire.size() && wire.at(i + 1) == QLatin1Char('_')) ++i;
      else continue;
    }
    shown += wire.at(i);
  }
  return shown;
}

TEST(TrayMenu, ExportedRowsShowAmpersandsAndUnderscoresAsWritten) {
  // The titles put both marks at the start, at the end and next to each other. Even a title ending
  // in "&" does not end the row, because the closing isolate follows it, so that "&" still needs
  // its escape.
  for (const char* title : {"R&D", "R&D & more", "snake_case_name", "__init__ & R&D_x", "&", "ends with &", "_&_",
                            "&&", "plain"}) {
    MenuTaskVM task{"id", "TW-46", title, "Tarnwick", ""};
    EXPECT_EQ(shownOverDBus(TrayMenu::exportedRowText(task)),
              QStringLiteral("TW-46  ") + QChar(0x2068) + QString::fromUtf8(title) + QChar(0x2069))
        << title;
  }
  // The plain menu's form is untouched: there "&&" is one "&".
  EXPECT_EQ(TrayMenu::rowText({"id", "TW-46", "R&D_x", "Tarnwick", ""}),
            QStringLiteral("TW-46  ") + QChar(0x2068) + QStringLiteral("R&&D_x") + QChar(0x2069));
  MenuTaskVM longer{"id", "TW-47", std::string(100000, '_'), "Tarnwick", ""};
  // The cut is measured on the text as shown: maxRowCharacters - 8 underscores survive the wire,
  // although each takes two characters in the exported form. Cutting after the doubling would
  // halve the row or split a pair.
  EXPECT_EQ(shownOverDBus(TrayMenu::exportedRowText(longer)),
            QStringLiteral("TW-47  ") + QChar(0x2068) + QString(TrayMenu::maxRowCharacters - 8, '_') + QChar(0x2026));
}

TEST(TaskCreation, SheetTaskTrimsTheTitleAndDropsEmptyCriteria) {
  // Trimming applies to the title, and filtering to criteria that are exactly empty. Fields the
  // sheet does not ask for stay unset rather than empty, as planId and milestoneName show.
  auto input = TaskCreation::sheetTask("  Fix  ", 1, TaskType::chore, "why", {"one", "", "two"}, TaskStatus::backlog);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->title, "Fix");
  EXPECT_EQ(input->criteria, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(input->priority, 1);
  EXPECT_EQ(input->type, TaskType::chore);
  EXPECT_EQ(input->status, TaskStatus::backlog);
  EXPECT_EQ(input->description, "why");
  EXPECT_FALSE(input->planId);
  EXPECT_FALSE(input->milestoneName);
  EXPECT_TRUE(input->tags.empty());

  // A title of nothing but white space yields no task at all, even with a usable criterion beside
  // it, so a caller must test the result before using it.
  EXPECT_EQ(TaskCreation::sheetTask(" \n\t ", 2, TaskType::feature, "", {"one"}, TaskStatus::todo), std::nullopt);
  // Line breaks at the ends are trimmed like spaces, and the space inside the title stays. A
  // criterion keeps the spaces around it: it is dropped when empty but never rewritten.
  auto spaced = TaskCreation::sheetTask("\nA b\n", 2, TaskType::feature, "", {" kept as typed "}, TaskStatus::todo);
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->title, "A b");
  EXPECT_EQ(spaced->criteria, (std::vector<std::string>{" kept as typed "}));
}

}  // namespace
}  // namespace tarnwick
