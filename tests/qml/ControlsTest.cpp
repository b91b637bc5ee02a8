// The shared controls, found by objectName and driven with QTest.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "Ambient.h"
#include "QmlScene.h"
#include "model/design/TextStyle.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Loads small QML snippets into a fresh scene, looks items up by name and checks their geometry,
// colours and state, clicking through the scene's window where input matters. Clicks are sent to
// the window, so an item's middle is first mapped to scene coordinates. Layout results are read
// after the scene settles, while animated values are awaited or caught right after the change that
// starts them. The ambient tests also switch window visibility on the Ambient instance, which is
// shared beyond one scene and so must be set before the state that depends on it is read.
QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

TEST(Buttons, PrimaryButtonSizesFromItsTitle) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Column {
      PrimaryButton { objectName: "plain"; title: "Create task" }
      PrimaryButton { objectName: "wide"; title: "Go"; minWidth: 120 }
      PrimaryButton { objectName: "hinted"; title: "New task"; shortcut: "Ctrl+N" }
      SecondaryButton { objectName: "zero"; title: "Trash"; count: 0 }
      SecondaryButton { objectName: "bare"; title: "Trash" }
    })");
  ASSERT_TRUE(root);
  QQuickItem* plain = scene.find("plain");
  ASSERT_TRUE(plain);
  QQuickItem* title = findItem(plain, "title");
  EXPECT_EQ(plain->height(), 30);
  // The button adds 24 to the title's own width, whatever the font makes of it, so the test
  // compares with the measured title and not with a fixed number.
  EXPECT_DOUBLE_EQ(plain->width(), title->implicitWidth() + 24);
  EXPECT_FALSE(findItem(plain, "hint")->isVisible());
  // minWidth bounds the content, not the whole button: 120 plus the same 24 gives 144.
  EXPECT_GE(scene.find("wide")->width(), 144);

  QQuickItem* hint = findItem(scene.find("hinted"), "hint");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->property("text").toString(), "Ctrl+N");
  EXPECT_DOUBLE_EQ(hint->opacity(), 0.6);
  QQuickItem* hintedTitle = findItem(scene.find("hinted"), "title");
  // The gap runs from the title's right edge to the hint's left edge.
  EXPECT_DOUBLE_EQ(hint->x() - (hintedTitle->x() + hintedTitle->width()), 8);

  // A count of zero is still a count and is shown; leaving the property unset is what hides it.
  QQuickItem* count = findItem(scene.find("zero"), "count");
  EXPECT_TRUE(count->isVisible());
  EXPECT_EQ(count->property("text").toString(), "0");
  EXPECT_FALSE(findItem(scene.find("bare"), "count")->isVisible());

  // The signal is declared in QML and has no C++ member to point at, so the spy names it by its
  // string signature.
  QSignalSpy clicked(plain, SIGNAL(clicked()));
  QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(plain));
  EXPECT_EQ(clicked.count(), 1);
}

TEST(ProgressBar, FillIsTheClampedShareOfTheWidth) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Column {
      width: 200
      ProgressBar { objectName: "under"; width: 200; fraction: -0.2 }
      ProgressBar { objectName: "half"; width: 200; fraction: 0.5 }
      ProgressBar { objectName: "over"; width: 200; fraction: 1.7 }
    })");
  ASSERT_TRUE(root);
  // Out-of-range fractions are clamped before they scale the width: -0.2 gives 0, 0.5 gives 100 of
  // 200, and 1.7 gives the full 200 and not 340.
  for (const auto& [name, fill] : {std::pair{"under", 0.0}, std::pair{"half", 100.0}, std::pair{"over", 200.0}}) {
    QQuickItem* bar = scene.find(name);
    EXPECT_EQ(bar->height(), 3);
    EXPECT_DOUBLE_EQ(findItem(bar, "fill")->width(), fill) << name;
  }
}

TEST(SegmentedControl, PillFollowsTheSelectionAndClicksReportTheirItem) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    SegmentedControl {
      objectName: "control"
      items: ["board", "list", "plans"]
      title: function (item) { return item.charAt(0).toUpperCase() + item.slice(1) }
      selection: "archive"
      onActivated: function (item) { selection = item }
    })");
  ASSERT_TRUE(root);
  QQuickItem* pill = scene.find("pill");
  ASSERT_TRUE(pill);
  // The selection "archive" matches none of the three items, so there is no segment for the pill
  // to sit on and every title keeps the unselected colour.
  EXPECT_FALSE(pill->isVisible());
  for (int i = 0; i < 3; ++i) {
    QQuickItem* title = findItem(scene.find("segment" + QString::number(i)), "title");
    EXPECT_EQ(rgbHex(title->property("color").value<QColor>()), "545B66") << i;
  }
  EXPECT_EQ(scene.find("segment1")->property("text").toString(), "List");

  // The item reaches the signal as a QVariant, because the control takes items of whatever type
  // the caller lists.
  QSignalSpy activated(root, SIGNAL(activated(QVariant)));
  QQuickItem* list = scene.find("segment1");
  QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(list));
  ASSERT_EQ(activated.count(), 1);
  // The signal carries the item itself, "list", and not the displayed "List" that the title
  // function makes from it.
  EXPECT_EQ(activated.at(0).at(0).toString(), "list");
  // The snippet's own handler writes the reported item back to selection; the pill and the title
  // colour follow from that write.
  scene.settle();
  EXPECT_TRUE(pill->isVisible());
  EXPECT_TRUE(list->property("checked").toBool());
  EXPECT_EQ(rgbHex(findItem(list, "title")->property("color").value<QColor>()), "1B1E23");
  // Clicking the selected segment reports it again.
  QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(list));
  EXPECT_EQ(activated.count(), 2);
  EXPECT_EQ(activated.at(1).at(0).toString(), "list");

  // The pill slides to the newly selected segment and ends on its frame.
  QQuickItem* plans = scene.find("segment2");
  QTest::mouseClick(&scene.window, Qt::LeftButton, {}, centreOf(plans));
  // Both position and width must match exactly, which holds once the slide has ended. The pill's x
  // is 3 more than the segment's x.
  EXPECT_TRUE(QTest::qWaitFor([&] { return pill->x() == plans->x() + 3 && pill->width() == plans->width(); }, 10000));
  EXPECT_FALSE(list->property("checked").toBool());
}

TEST(SegmentedControl, AnInitialSelectionShowsThePillAtOnce) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    SegmentedControl { items: ["7 days", "30 days", "All time"]; selection: "30 days" })");
  ASSERT_TRUE(root);
  QQuickItem* pill = scene.find("pill");
  QQuickItem* middle = scene.find("segment1");
  EXPECT_TRUE(pill->isVisible());
  // Read without waiting: a pill that slid in from elsewhere on first display would not be at the
  // middle segment yet.
  EXPECT_EQ(pill->x(), middle->x() + 3);
  EXPECT_EQ(pill->width(), middle->width());
  EXPECT_EQ(root->height(), 30);
}

TEST(Chips, TextsArePlainAndPathsShort) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Column {
      SeverityChip { objectName: "severity"; severity: "Critical" }
      SeverityChip { objectName: "low"; severity: "Low" }
      PriorityChip { objectName: "markup"; label: "<b>x</b>" }
      PathChip { objectName: "path"; path: "docs/guide/setup.md" }
      PathChip { objectName: "slashes"; path: "a//b/" }
      PathChip { objectName: "empty"; path: "///" }
      StatusPill { objectName: "bare"; text: "Todo" }
      StatusPill { objectName: "hued"; text: "In progress"; hueHex: "#2F9BD6" }
      WorkingIndicator { objectName: "working"; text: "Cursor is working on this" }
    })");
  ASSERT_TRUE(root);
  auto textOf = [&](const char* name) {
    return findItem(scene.find(name), "text")->property("text").toString();
  };
  EXPECT_EQ(textOf("severity"), "Bug, Critical");
  // Critical and Low share one colour, so the severity is told apart by the text alone.
  EXPECT_EQ(scene.find("severity")->property("color"), scene.find("low")->property("color"));
  EXPECT_EQ(textOf("markup"), "<b>x</b>");
  QQuickItem* markup = findItem(scene.find("markup"), "text");
  EXPECT_EQ(markup->property("textFormat").toInt(), 0);  // Text.PlainText
  // Drawn literally: as wide as the seven characters, not the bold "x".
  const QFontMetricsF metrics(TextStyles::font(TextStyles::chip));
  // If the tags were interpreted, the width would shrink to one letter; the tolerance of 1 absorbs
  // rounding in text measurement.
  EXPECT_NEAR(markup->implicitWidth(), metrics.horizontalAdvance("<b>x</b>"), 1.0);

  // The short path keeps the last two non-empty parts: "docs/guide/setup.md" loses "docs", "a//b/"
  // becomes "a/b", and "///" has no parts left and becomes empty.
  EXPECT_EQ(scene.find("path")->property("shortPath").toString(), "guide/setup.md");
  EXPECT_EQ(scene.find("slashes")->property("shortPath").toString(), "a/b");
  EXPECT_EQ(scene.find("empty")->property("shortPath").toString(), "");
  // With no text to show, the chip keeps a width of 16 and does not collapse.
  EXPECT_DOUBLE_EQ(scene.find("empty")->width(), 16);

  EXPECT_FALSE(findItem(scene.find("bare"), "dot")->isVisible());
  QQuickItem* outline = findItem(scene.find("bare"), "outline");
  // The border is a grouped property, so its colour is reached through the border object. Without
  // a hue the outline is neutral; with one it takes the hue, as checked below.
  EXPECT_EQ(rgbHex(outline->property("border").value<QObject*>()->property("color").value<QColor>()), "E3E6EB");
  EXPECT_TRUE(findItem(scene.find("hued"), "dot")->isVisible());
  QQuickItem* huedOutline = findItem(scene.find("hued"), "outline");
  EXPECT_EQ(rgbHex(huedOutline->property("border").value<QObject*>()->property("color").value<QColor>()), "2F9BD6");
  EXPECT_EQ(textOf("working"), "Cursor is working on this");
}

TEST(Avatars, ShapeAndGlyphFollowSizeAndActor) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Row {
      ActorAvatar { objectName: "small"; size: 27; actor: ({ id: "cursor", initials: "CU", hueHex: "#2F9BD6" }) }
      ActorAvatar { objectName: "tile"; size: 28; actor: ({ id: "human", initials: "<i>Y</i>", hueHex: "4A505C" }) }
      ActorAvatar { objectName: "git"; size: 18; actor: ({ id: "git", initials: "GI", hueHex: "6A717C" }) }
      ProjectGlyph { objectName: "glyph"; letter: "a" }
      ProjectGlyph { objectName: "selectedGlyph"; letter: "a"; isSelected: true }
    })");
  ASSERT_TRUE(root);
  QQuickItem* small = scene.find("small");
  // At size 27 the radius is half the size, 13.5, which makes a circle. One step up, at 28, the
  // shape is a tile with radius 8 and a different initials style, so the two sizes pin the
  // boundary.
  EXPECT_DOUBLE_EQ(findItem(small, "shape")->property("radius").toDouble(), 13.5);
  EXPECT_EQ(findItem(small, "initials")->property("textStyle").toString(), "initials");
  EXPECT_EQ(rgbHex(findItem(small, "shape")->property("color").value<QColor>()), "2F9BD6");
  QQuickItem* tile = scene.find("tile");
  EXPECT_DOUBLE_EQ(findItem(tile, "shape")->property("radius").toDouble(), 8);
  EXPECT_EQ(findItem(tile, "initials")->property("textStyle").toString(), "initialsTile");
  EXPECT_EQ(findItem(tile, "initials")->property("textFormat").toInt(), 0);
  QQuickItem* git = scene.find("git");
  // The actor id "git" swaps the initials for a branch glyph, even though initials were supplied.
  // Its size scales with the avatar: 18 times 0.52 is 9.36.
  EXPECT_FALSE(findItem(git, "initials")->isVisible());
  QQuickItem* branch = findItem(git, "branch");
  EXPECT_TRUE(branch->isVisible());
  EXPECT_NEAR(branch->property("size").toDouble(), 9.36, 1e-9);

  QQuickItem* letter = findItem(scene.find("glyph"), "letter");
  // The letter was given as "a", so the glyph does the upper-casing.
  EXPECT_EQ(letter->property("text").toString(), "A");
  EXPECT_EQ(rgbHex(letter->property("color").value<QColor>()), "545B66");
  QQuickItem* selected = scene.find("selectedGlyph");
  EXPECT_EQ(rgbHex(selected->property("color").value<QColor>()), "23272E");
  EXPECT_EQ(rgbHex(findItem(selected, "letter")->property("color").value<QColor>()), "FFFFFF");
}

TEST(FlowLayout, WrapsChildrenAtTheirImplicitSizes) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      width: 400; height: 200
      FlowLayout {
        objectName: "bounded"; width: 100; spacing: 6; lineSpacing: 8
        Rectangle { implicitWidth: 40; implicitHeight: 20 }
        Rectangle { implicitWidth: 50; implicitHeight: 20 }
        Rectangle { implicitWidth: 60; implicitHeight: 20 }
      }
      FlowLayout {
        objectName: "free"; y: 100; spacing: 6; lineSpacing: 8
        Rectangle { implicitWidth: 40; implicitHeight: 20 }
        Rectangle { implicitWidth: 50; implicitHeight: 20 }
        Rectangle { implicitWidth: 60; implicitHeight: 20 }
      }
      FlowLayout {
        objectName: "overflow"; y: 150; width: 100; spacing: 6; lineSpacing: 8
        Rectangle { implicitWidth: 150; implicitHeight: 20 }
      }
    })");
  ASSERT_TRUE(root);
  QQuickItem* bounded = scene.find("bounded");
  const auto kids = bounded->childItems();
  ASSERT_EQ(kids.size(), 3);
  // The second child starts at 40 + 6 = 46 and ends at 96, inside the 100. The third would need 96
  // + 6 + 60 = 162, so it opens a new line at 20 + 8 = 28, and the total height is 28 + 20 = 48.
  EXPECT_EQ(kids[0]->position(), QPointF(0, 0));
  EXPECT_EQ(kids[1]->position(), QPointF(46, 0));
  EXPECT_EQ(kids[2]->position(), QPointF(0, 28));
  EXPECT_EQ(bounded->width(), 100);
  EXPECT_EQ(bounded->implicitHeight(), 48);

  QQuickItem* free = scene.find("free");
  EXPECT_EQ(free->width(), 168);
  EXPECT_EQ(free->height(), 20);

  QQuickItem* overflow = scene.find("overflow");
  // A child wider than the layout stays at the left edge and runs over; it neither widens the
  // layout nor gets pushed to a later line.
  EXPECT_EQ(overflow->width(), 100);
  EXPECT_EQ(overflow->childItems()[0]->x(), 0);

  // Dropping the third child and narrowing to 96 keeps two on a line; 95 wraps.
  kids[2]->setVisible(false);
  // 40 + 6 + 50 is exactly 96, so a line that fills the width to the last pixel must still fit.
  // The hidden child takes no place, or the height would stay at two lines.
  bounded->setWidth(96);
  scene.settle();
  EXPECT_EQ(bounded->implicitHeight(), 20);
  bounded->setWidth(95);
  scene.settle();
  EXPECT_EQ(kids[1]->position(), QPointF(0, 28));
  EXPECT_EQ(bounded->implicitHeight(), 48);
}

TEST(Ambient, TrailSweepsRestsOrPins) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      width: 300; height: 60
      WorkingTrail { objectName: "trail"; width: 300; anchors.bottom: parent.bottom; active: true }
      WorkingTrail { objectName: "idle"; width: 300; active: false }
    })");
  ASSERT_TRUE(root);
  QQuickItem* trail = scene.find("trail");
  QQuickItem* band = findItem(trail, "band");
  // The band is 0.45 of the trail's width: 300 gives 135.
  EXPECT_DOUBLE_EQ(band->width(), 135);
  EXPECT_TRUE(trail->property("animating").toBool());
  EXPECT_FALSE(scene.find("idle")->isVisible());

  // A pinned phase places the band even though the hidden window stops the animation. The sweep
  // runs from -135, just outside the left edge, to 300, so phase 0.62 lies at -135 + 0.62 * 435 =
  // 134.7.
  Ambient::instance()->setCaptureTrailPhase(0.62);
  Ambient::instance()->setWindowVisible(false);
  scene.settle();
  EXPECT_FALSE(trail->property("animating").toBool());
  EXPECT_NEAR(band->x(), 134.7, 1e-9);

  Ambient::instance()->resetCaptureTrailPhase();
  Ambient::instance()->setWindowVisible(true);
  scene.system.setReduceMotion(true);
  scene.settle();
  // With reduced motion the band rests in the middle: (300 - 135) / 2 = 82.5. The pin is cleared
  // first so that it cannot decide the position here.
  EXPECT_DOUBLE_EQ(band->x(), 82.5);

  // Motion allowed again: the sweep restarts from before the leading edge.
  scene.system.setReduceMotion(false);
  EXPECT_TRUE(trail->property("animating").toBool());
  EXPECT_LT(band->x(), 0);
}

TEST(Ambient, RingPulsesOnlyOnTriggerChanges) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      width: 100; height: 60
      property int count: 3
      RingPulse { objectName: "pulse"; anchors.fill: parent; cornerRadius: 10; trigger: parent.count }
    })");
  ASSERT_TRUE(root);
  QQuickItem* pulse = scene.find("pulse");
  // Setting the trigger to 3 while loading is not a change, so no ring shows at first.
  EXPECT_EQ(pulse->property("ringOpacity").toDouble(), 0);
  root->setProperty("count", 4);
  // Read straight after the change, before the event loop runs, so this is the pulse's starting
  // opacity; the wait below sees it fade to nothing.
  EXPECT_NEAR(pulse->property("ringOpacity").toDouble(), 0.38, 1e-9);
  EXPECT_TRUE(QTest::qWaitFor([&] { return pulse->property("ringOpacity").toDouble() == 0; }, 10000));

  scene.system.setReduceMotion(true);
  root->setProperty("count", 5);
  // Under reduced motion the same kind of change leaves the ring at zero from the start.
  EXPECT_EQ(pulse->property("ringOpacity").toDouble(), 0);
}

TEST(Ambient, BreathingDotRestsWhileTheWindowIsHidden) {
  QmlScene scene;
  // Hidden before the dot exists, so this covers a dot created at rest; the end of the test covers
  // one stopped in mid-breath.
  Ambient::instance()->setWindowVisible(false);
  QQuickItem* root = scene.load(R"(BreathingDot { objectName: "dot"; size: 8; hue: "#6E52CC" })");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->width(), 8);
  EXPECT_FALSE(root->property("animating").toBool());
  EXPECT_TRUE(quietFor(300, [&] { return root->opacity() != 1; })) << "it breathes while hidden";

  Ambient::instance()->setWindowVisible(true);
  EXPECT_TRUE(root->property("animating").toBool());
  EXPECT_TRUE(QTest::qWaitFor([&] { return root->opacity() < 0.9; }, 10000));
  Ambient::instance()->setWindowVisible(false);
  EXPECT_FALSE(root->property("animating").toBool());
  // Full opacity must be back at once, with no event loop run in between for a fade.
  EXPECT_EQ(root->opacity(), 1);
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

TEST(TarnTransition, InsertedItemsStartFadedSmallAndHigher) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    ListView {
      width: 200; height: 200
      model: ListModel { id: items }
      add: TarnTransition { motion: Motion.ring }
      remove: TarnTransition { leaving: true; motion: Motion.ring }
      delegate: Rectangle { objectName: "row" + index; required property int index; width: 200; height: 40 }
      function addOne() { items.append({}) }
      function removeOne() { items.remove(0) }
    })");
  ASSERT_TRUE(root);
  QMetaObject::invokeMethod(root, "addOne");
  QQuickItem* row = nullptr;
  // The predicate stores the row as it looks for it, because the view may create the delegate some
  // time after the model changes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (row = scene.find("row0")) != nullptr; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return row->opacity() > 0 && row->opacity() < 1; }, 1000));
  // No events run between the wait and these reads, so scale and position belong to the same
  // half-faded moment.
  EXPECT_LT(row->scale(), 1.0);
  EXPECT_LT(row->y(), 0.0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return row->opacity() == 1 && row->scale() == 1 && row->y() == 0; }, 10000));

  // Leaving runs the same change backwards.
  QPointer<QQuickItem> leaving(row);
  QMetaObject::invokeMethod(root, "removeOne");
  // A row already gone also counts, since a slow machine can finish the whole transition between
  // two looks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !leaving || (leaving->opacity() < 1 && leaving->y() < 0); }, 1000));
  if (leaving) {
    EXPECT_LT(leaving->scale(), 1.0);
  }
}

}  // namespace
}  // namespace tarnwick::test
