/*
 * Tests the small pieces of the board one by one, each made from a line of QML in a component
 * scene with its data passed as initial properties. The checks look up inner items by object name
 * and read their text, width or visibility. The activity feed gets the closest look, at which rows
 * exist for a given view and whether their items survive new data and scrolling. A last test draws
 * the pieces together in light and dark.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QPointer>

#include "ComponentScene.h"
#include "model/bridge/ActivitySlots.h"
#include "model/bridge/BoardRows.h"
#include "model/bridge/KeyedListModel.h"
#include "model/components/ComponentVariants.h"

namespace tarnwick::test {
namespace {

const ActorRef kClaude{"claude_code", "Claude Code", "CC", "#D97757"};
const ActorRef kCodex{"codex", "Codex", "CO", "#10A37F"};
const ActorRef kYou{"human", "You", "YO", "6A717C"};

// Gives an empty string when the item has no accessible interface, so a comparison fails with a
// readable message instead of a crash.
QString accessibleName(QQuickItem* item) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
  return a ? a->text(QAccessible::Name) : QString();
}

TEST(StatsStrip, CountsAndSummary) {
  ComponentScene scene({900, 200});
  struct Case {
    int bugs;
    QString text;
  };
  // Only a count of 1 takes the singular; 0 is plural like 2.
  for (const Case& c : {Case{1, "1 open bug"}, Case{0, "0 open bugs"}, Case{2, "2 open bugs"}}) {
    QQuickItem* strip = scene.create("StatsStrip { width: 900 }", {{"openBugCount", c.bugs}});
    ASSERT_TRUE(strip);
    EXPECT_EQ(findItem(strip, "statOpenBugs")->property("text").toString(), c.text);
    EXPECT_EQ(accessibleName(findItem(strip, "statOpenBugs")), c.text);
  }

  QQuickItem* hidden = scene.create("StatsStrip { width: 900; showsSummary: false }",
                                    {{"summary", "3 moved today"}, {"tokensSummary", "12k"}});
  // The flag wins although both texts are set. The lookup has to return the hidden item too,
  // because its visibility is what is checked.
  EXPECT_FALSE(findItem(hidden, "statsSummary")->isVisible());

  QQuickItem* noTokens = scene.create("StatsStrip { width: 900 }", {{"summary", "3 moved today"}});
  EXPECT_TRUE(findItem(noTokens, "statsSummaryText")->isVisible());
  // The dot separates the summary from the tokens, so it goes when there are no tokens to
  // separate.
  EXPECT_FALSE(findItem(noTokens, "statsDot")->isVisible());
  EXPECT_FALSE(findItem(noTokens, "statsTokens")->isVisible());

  QQuickItem* both = scene.create("StatsStrip { width: 900 }", {{"summary", "<i>3</i>"}, {"tokensSummary", "12k"}});
  EXPECT_TRUE(findItem(both, "statsDot")->isVisible());
  EXPECT_EQ(findItem(both, "statsDot")->property("text").toString(), QString(QChar(0x00B7)));
  // A plain format shows the tags in this summary as typed instead of turning them into italics.
  EXPECT_EQ(findItem(both, "statsSummaryText")->property("textFormat").toInt(), 0);  // plain
}

// Keeps the order given, which is the order the width checks expect. An empty list gives a value
// without segments, not an invalid variant.
QVariant closedOf(std::vector<std::pair<ActorRef, int>> segments) {
  ClosedThisWeekVM closed;
  for (auto& [actor, count] : segments) closed.segments.push_back({actor, count});
  return QVariant::fromValue(ComponentVariants::closed(closed));
}

// Hidden segments are left out, but a visible one of width 0 still counts and adds a 0.
std::vector<double> segmentWidths(QQuickItem* bar) {
  std::vector<double> widths;
  for (QQuickItem* segment : visibleItems(bar, "closedSegment")) widths.push_back(segment->width());
  return widths;
}

TEST(ClosedThisWeekBar, SegmentsShareTheWidth) {
  ComponentScene scene;
  QQuickItem* bar = scene.create("ClosedThisWeekBar { width: 204 }",
                                 {{"closed", closedOf({{kClaude, 3}, {kCodex, 1}, {kYou, 1}})}});
  ASSERT_TRUE(bar);
  // The segments fill 200 of the 204 points, leaving 4 for the two gaps between them. Three of the
  // five closed tasks take 200 * 3 / 5 = 120, and one takes 40.
  EXPECT_EQ(segmentWidths(bar), (std::vector<double>{120, 40, 40}));
  EXPECT_FALSE(findItem(bar, "closedEmpty")->isVisible());

  QQuickItem* narrow = scene.create("ClosedThisWeekBar { width: 1 }", {{"closed", closedOf({{kClaude, 1}, {kYou, 1}})}});
  // One point is too little for two segments and the space between them. The widths have to stop
  // at 0 and not turn negative.
  EXPECT_EQ(segmentWidths(narrow), (std::vector<double>{0, 0}));

  // No segments and segments that add up to 0 have to look the same: the message and the empty bar
  // in place of the real one.
  for (const QVariant& empty : {closedOf({}), closedOf({{kClaude, 0}, {kYou, 0}})}) {
    QQuickItem* none = scene.create("ClosedThisWeekBar { width: 204 }", {{"closed", empty}});
    EXPECT_TRUE(findItem(none, "closedEmpty")->isVisible());
    EXPECT_EQ(findItem(none, "closedEmpty")->property("text").toString(), "Nothing closed yet");
    EXPECT_TRUE(findItem(none, "closedEmptyBar")->isVisible());
    EXPECT_FALSE(findItem(none, "closedBar")->isVisible());
  }
}

TEST(ActivitySpine, LineOnlyWithRows) {
  ComponentScene scene;
  QQuickItem* empty = scene.create("ActivitySpine { width: 320 }");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(findItem(empty, "activitySpineLine")->isVisible());

  const std::vector<ActivityRowVM> rows{{2, kClaude, "moved TW-45 to <b>In review</b>", "2m"},
                                        {1, kYou, "created TW-46", "1h"}};
  QQuickItem* feed = scene.create("ActivitySpine { width: 320 }", {{"rows", ComponentVariants::activities(rows)}});
  EXPECT_TRUE(findItem(feed, "activitySpineLine")->isVisible());
  EXPECT_EQ(visibleItems(feed, "activityTime").size(), 2);
  // Agent text is escaped before it meets the name's markup.
  const QString sentence = findItem(feed, "activitySentence")->property("text").toString();
  // The tags have to arrive as escaped text, so that they can't act as markup in the sentence.
  EXPECT_TRUE(sentence.contains("&lt;b&gt;In review&lt;/b&gt;")) << sentence.toStdString();
}

// Fifty rows of which a view shows a few: only the rows in view (and the
// list's cache around them) are made, wherever the view is; without a view
// all of them are.
TEST(ActivitySpine, MakesOnlyTheRowsInView) {
  ComponentScene scene({400, 600});
  std::vector<ActivityRowVM> rows;
  for (int i = 50; i >= 1; --i) rows.push_back({i, kClaude, "moved TW-" + std::to_string(i) + " to In review", "2m"});
  QQuickItem* all = scene.create("ActivitySpine { width: 320 }", {{"rows", ComponentVariants::activities(rows)}});
  ASSERT_TRUE(all);
  scene.scene.settle();
  // Neither viewTop nor viewHeight is set on this feed, so nothing limits the rows and all fifty
  // exist.
  EXPECT_EQ(visibleItems(all, "activitySentence").size(), 50);

  QQuickItem* feed = scene.create("ActivitySpine { width: 320; viewTop: 0; viewHeight: 200 }",
                                  {{"rows", ComponentVariants::activities(rows)}});
  ASSERT_TRUE(feed);
  scene.scene.settle();
  // Collects the sentences that overlap the 200 points of the view. Cached rows just outside it
  // count as visible items too, so visibility alone isn't enough: with viewTop at 0, a sentence
  // starting at 200 is left out, while one that starts at 190 is kept.
  const auto shown = [&] {
    QStringList texts;
    for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) {
      const qreal top = sentence->mapToItem(feed, QPointF(0, 0)).y();
      if (top + sentence->height() > feed->property("viewTop").toReal() &&
          top < feed->property("viewTop").toReal() + 200)
        texts << sentence->property("text").toString();
    }
    return texts;
  };
  const qsizetype made = visibleItems(feed, "activitySentence").size();
  EXPECT_GT(made, 0);
  // Half of the fifty rows leaves room for the cache but still fails if the feed makes them all.
  EXPECT_LT(made, 25);
  EXPECT_TRUE(shown().first().endsWith("moved TW-50 to In review"));
  // The height has to stand for all fifty rows, over 20 points each on average, although few are
  // made. The scroll to the end below depends on it.
  EXPECT_GT(feed->height(), 1000);

  // Scrolled to the end: the oldest rows are made and shown.
  feed->setProperty("viewTop", feed->height() - 200);
  scene.scene.settle();
  EXPECT_LT(visibleItems(feed, "activitySentence").size(), 25);
  // Calling last on an empty list is undefined, so the test has to stop here if no row is in view.
  ASSERT_FALSE(shown().isEmpty());
  EXPECT_TRUE(shown().last().endsWith("moved TW-1 to In review")) << shown().last().toStdString();
}

// The feed keeps the rows it has made: a new activity on top adds its row and
// keeps the others; a refresh whose new activity fills more than the view
// re-sets the rows in view; scrolling takes the rows that leave the view for
// the rows that come into it.
TEST(ActivitySpine, RowsAreKeptAndReused) {
  ComponentScene scene({400, 600});
  KeyedListModel keyed(BoardRows::activityRoles());
  // Lives outside the lambda so that the same object sees each new set of rows, as one feed does
  // over its refreshes.
  ActivitySlots feedKeys;
  auto show = [&](int newest) {
    std::vector<ActivityRowVM> rows;
    // Fifty rows, newest first: 50 gives 50 to 1, 51 gives 51 to 2, and 151 gives 151 to 102.
    for (int i = newest; i > newest - 50; --i) rows.push_back({i, kClaude, "moved TW-" + std::to_string(i), "now"});
    keyed.apply(feedKeys.rows(rows, 0));
  };
  show(50);
  QQuickItem* feed = scene.create("ActivitySpine { width: 320; viewTop: 0; viewHeight: 200 }",
                                  {{"rows", QVariant::fromValue<QObject*>(&keyed)}});
  ASSERT_TRUE(feed);
  scene.scene.settle();
  // A guarded pointer turns null when its item is destroyed. A new item that happens to get the
  // same address is therefore not mistaken for an old one.
  QList<QPointer<QQuickItem>> made;
  for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) made << sentence;
  ASSERT_GT(made.size(), 0);
  auto madeBefore = [&](QQuickItem* item) {
    return std::any_of(made.begin(), made.end(), [&](const QPointer<QQuickItem>& old) { return old == item; });
  };

  show(51);
  scene.scene.settle();
  int fresh = 0;
  for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) fresh += madeBefore(sentence) ? 0 : 1;
  // Row 51 is the only new key, so one new item is enough; more would mean that kept rows were
  // made again.
  EXPECT_EQ(fresh, 1);
  // The new item joins the list for the checks below. Items already in it are added twice, which
  // doesn't change what madeBefore answers.
  for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) made << sentence;

  // None of the rows 51 to 2 is left among 151 to 102, so no item can be kept for its old row. The
  // existing items have to take on the new texts.
  show(151);
  scene.scene.settle();
  QStringList top;
  for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) {
    EXPECT_TRUE(madeBefore(sentence)) << "a row was made again";
    top << sentence->property("text").toString();
  }
  // Looks for the text anywhere in the list, since reused items need not come in the order in
  // which they stand on screen.
  EXPECT_TRUE(std::any_of(top.begin(), top.end(), [](const QString& text) { return text.endsWith(" moved TW-151"); }));
  EXPECT_FALSE(std::any_of(top.begin(), top.end(), [](const QString& text) { return text.endsWith(" moved TW-51"); }));

  // Moves the view to the last 200 points of the feed, where the oldest rows are.
  feed->setProperty("viewTop", feed->height() - 200);
  scene.scene.settle();
  QStringList texts;
  for (QQuickItem* sentence : visibleItems(feed, "activitySentence")) {
    EXPECT_TRUE(madeBefore(sentence)) << "a row was made again";
    texts << sentence->property("text").toString();
  }
  // The oldest of the fifty rows is 151 - 49 = 102.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) { return text.endsWith(" moved TW-102"); }))
      << texts.join('\n').toStdString();
}

TEST(ColumnHeader, TitleAndCount) {
  ComponentScene scene;
  QQuickItem* header = scene.create("ColumnHeader { title: \"In review\"; count: 0 }");
  ASSERT_TRUE(header);
  EXPECT_EQ(findItem(header, "columnTitle")->property("text").toString(), "In review");
  // A count of zero is written out, not left blank.
  EXPECT_EQ(findItem(header, "columnCount")->property("text").toString(), "0");
}

// The board pieces together, for a person to look at (review/). What the test
// holds them to is that every piece is made and draws without a QML warning.
void savePieces(bool dark, const QString& file) {
  ComponentScene scene({900, 420});
  scene.setDark(dark);
  // The background is set by hand to go with the mode the pieces are drawn in.
  scene.scene.window.setColor(dark ? QColor("#1D1F25") : QColor("#FFFFFF"));
  QQuickItem* strip = scene.create("StatsStrip { width: 900 }", {{"openCount", 14},
                                                                 {"inProgressCount", 3},
                                                                 {"openBugCount", 1},
                                                                 {"summary", "Claude Code moved 4 cards today"},
                                                                 {"tokensSummary", "1.2M tokens this week"}});
  // A failed assertion leaves only this function, so the light picture going wrong doesn't keep
  // the dark one from being tried.
  ASSERT_TRUE(strip);
  QQuickItem* header = scene.create("ColumnHeader { title: \"In progress\"; count: 3 }");
  ASSERT_TRUE(header);
  // Each piece is made at the root's top left corner, so all but the strip are moved to keep them
  // from covering each other.
  header->setPosition({20, 70});
  QQuickItem* bar = scene.create("ClosedThisWeekBar { width: 300 }",
                                 {{"closed", closedOf({{kClaude, 3}, {kCodex, 1}, {kYou, 1}})}});
  ASSERT_TRUE(bar);
  bar->setPosition({20, 110});
  QQuickItem* empty = scene.create("ClosedThisWeekBar { width: 300 }", {{"closed", closedOf({})}});
  ASSERT_TRUE(empty);
  empty->setPosition({20, 200});
  const std::vector<ActivityRowVM> rows{
      {3, kClaude, "moved TW-45 Fix login to In review", "2m"},
      {2, kCodex, "checked 3 criteria on TW-12 Write the release notes and linked a commit on the way", "1h"},
      {1, kYou, "created TW-46", "3h"}};
  QQuickItem* feed = scene.create("ActivitySpine { width: 360 }", {{"rows", ComponentVariants::activities(rows)}});
  ASSERT_TRUE(feed);
  feed->setPosition({400, 70});
  scene.grab().save(reviewPicture(file));
}

TEST(BoardPieces, DrawInLightAndDarkWithoutWarningsForReview) {
  savePieces(false, "board-pieces-light.png");
  savePieces(true, "board-pieces-dark.png");
}

}  // namespace
}  // namespace tarnwick::test
