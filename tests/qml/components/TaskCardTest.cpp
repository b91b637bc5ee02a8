/*
 * Checks what a task card shows for each kind of task, how it changes when its value is replaced,
 * and what assistive technology reads from it. A TaskCardVM is filled in C++, turned into a
 * CardValue and set as the item's `card` property, so a test updates a card by setting a whole new
 * value, never a single field. Pieces that only some cards need are created and destroyed with the
 * state, so lookups must cope with null, and deferred deletions have to be sent before counting
 * what is left. Two further tests save pictures for a person to compare.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QQmlProperty>

#include "Ambient.h"
#include "ComponentScene.h"
#include "model/bridge/CardValue.h"

namespace tarnwick::test {
namespace {

const ActorRef kClaude{"claude_code", "Claude Code", "CC", "#D97757"};
const ActorRef kYou{"human", "You", "YO", "6A717C"};

TaskCardVM makeCard(std::string key, std::string title) {
  TaskCardVM card;
  // The id is built before the key is moved away; the other way round it would read a moved-from
  // string.
  card.id = "id-" + key;
  card.key = std::move(key);
  card.title = std::move(title);
  card.priorityLabel = "P2";
  card.actor = kYou;
  card.status = TaskStatus::todo;
  return card;
}

// The opposite of makeCard: bug, severity, blocked and a working agent at once. Usage text stays
// unset, which PiecesFollowTheCard relies on when it expects no usage at first.
TaskCardVM loginCard() {
  TaskCardVM card = makeCard("TW-45", "Fix login");
  card.priorityLabel = "P1";
  card.isBug = true;
  card.severityLabel = "High";
  card.blocked = true;
  card.actor = kClaude;
  card.status = TaskStatus::inProgress;
  card.isWorking = true;
  return card;
}

// The width matters to the tests on line counts, as titles wrap against it.
const char* kCard = "TaskCard { width: 260 }";

QVariant cardValue(const TaskCardVM& vm) { return QVariant::fromValue(CardValue::of(vm)); }

QQuickItem* makeCardItem(ComponentScene& scene, const TaskCardVM& vm, bool selected = false) {
  return scene.create(kCard, {{"card", cardValue(vm)}, {"isSelected", selected}});
}

// Pieces a card does not show may not be made at all.
bool shown(QQuickItem* root, const char* name) {
  // Null counts as not shown, so callers get one answer whether a piece was never made or is only
  // hidden. isVisible is also false when a parent is hidden.
  QQuickItem* item = findItem(root, name);
  return item && item->isVisible();
}

// A missing item gives a marker text, so the comparison fails with a readable message instead of
// dereferencing null.
QString text(QQuickItem* root, const char* name) {
  QQuickItem* item = findItem(root, name);
  return item ? item->property("text").toString() : QString("<missing>");
}

TEST(TaskCard, AccessibilityOfAWorkingBlockedBug) {
  ComponentScene scene;
  QQuickItem* card = makeCardItem(scene, loginCard());
  ASSERT_TRUE(card);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
  ASSERT_TRUE(accessible);
  EXPECT_EQ(accessible->text(QAccessible::Name), "TW-45, Fix login");
  // The description follows a fixed order: priority, severity, blocked, then who is working. Key
  // and title stay in the name and are not repeated here.
  EXPECT_EQ(accessible->text(QAccessible::Description), "P1, High severity, blocked, Claude Code working now");
  EXPECT_EQ(accessible->role(), QAccessible::Button);
}

TEST(TaskCard, FilesTextAndChips) {
  ComponentScene scene;
  struct Case {
    int files;
    QString shown;
  };
  // Covers nothing, singular and plural: 0 gives an empty text, 1 "1 file" and 12 "12 files".
  for (const Case& c : {Case{0, ""}, Case{1, "1 file"}, Case{12, "12 files"}}) {
    TaskCardVM vm = makeCard("TW-1", "Files");
    vm.filesCount = c.files;
    QQuickItem* card = makeCardItem(scene, vm);
    ASSERT_TRUE(card);
    QQuickItem* files = findItem(card, "cardFiles");
    ASSERT_TRUE(files);
    // The expected visibility is derived from the expected text: an empty one means hidden. The
    // item itself exists in either case.
    EXPECT_EQ(files->isVisible(), !c.shown.isEmpty()) << c.files;
    EXPECT_EQ(files->property("text").toString(), c.shown);
  }

  // The chip needs both a bug and a severity label. Each of these two cards lacks one of them, and
  // the full card below proves the chip appears when both are there.
  TaskCardVM bugWithout = loginCard();
  bugWithout.severityLabel.reset();
  TaskCardVM severityOnTask = loginCard();
  severityOnTask.isBug = false;
  for (const TaskCardVM& vm : {bugWithout, severityOnTask}) {
    QQuickItem* card = makeCardItem(scene, vm);
    ASSERT_TRUE(card);
    EXPECT_FALSE(shown(card, "severityChip"));
  }
  QQuickItem* bug = makeCardItem(scene, loginCard());
  EXPECT_TRUE(shown(bug, "severityChip"));
}

TEST(TaskCard, BorderShadowAndMarkupInTitles) {
  ComponentScene scene;
  TaskCardVM working = loginCard();
  // Not a readable colour, so the working card's border, which would take the actor's hue, is
  // expected to fall back to black.
  working.actor.hueHex = "zz";
  QQuickItem* card = makeCardItem(scene, working);
  ASSERT_TRUE(card);
  QQuickItem* surface = findItem(card, "cardSurface");
  EXPECT_EQ(QQmlProperty::read(surface, "borderColor").value<QColor>(), QColor(Qt::black));
  EXPECT_TRUE(shown(card, "workingIndicator"));

  TaskCardVM done = makeCard("TW-2", "<b>Done</b>");
  done.status = TaskStatus::done;
  // Done and selected at once: the shadow goes while the ring still appears, so being done does
  // not suppress the selection.
  QQuickItem* doneCard = makeCardItem(scene, done, true);
  EXPECT_FALSE(findItem(doneCard, "cardShadow")->isVisible());
  EXPECT_TRUE(shown(doneCard, "selectionRing"));
  EXPECT_EQ(text(doneCard, "cardTitle"), "<b>Done</b>");
  // Plain text is set explicitly; with automatic detection the tags would be taken as markup and
  // vanish from the drawn title.
  EXPECT_EQ(QQmlProperty::read(findItem(doneCard, "cardTitle"), "textFormat").toInt(), 0);  // Text.PlainText
  EXPECT_FALSE(shown(doneCard, "workingIndicator"));

  // Neither done nor selected, the counterpart to the card above: shadow present, ring absent.
  QQuickItem* plain = makeCardItem(scene, makeCard("TW-3", "Plain"));
  EXPECT_TRUE(findItem(plain, "cardShadow")->isVisible());
  EXPECT_FALSE(shown(plain, "selectionRing"));
}

// The pieces only some cards show come and go with the card they show.
TEST(TaskCard, PiecesFollowTheCard) {
  ComponentScene scene;
  QQuickItem* card = makeCardItem(scene, loginCard());
  ASSERT_TRUE(card);
  EXPECT_TRUE(shown(card, "workingIndicator"));
  EXPECT_TRUE(shown(card, "workingTrail"));
  EXPECT_TRUE(shown(card, "severityChip"));
  EXPECT_FALSE(shown(card, "strikeLine"));
  EXPECT_FALSE(shown(card, "cardUsage"));

  // The same item stays in use from here on and only its value is replaced, as happens to a card
  // on a board when its task changes.
  TaskCardVM other = loginCard();
  other.actor.displayName = "Robin";
  other.usageText = "12k · ~$0.40";
  card->setProperty("card", cardValue(other));
  // The name is wrapped in a first-strong isolate (U+2068) and its closing mark (U+2069), so its
  // writing direction cannot affect the words after it.
  EXPECT_EQ(text(findItem(card, "workingIndicator"), "text"), QString::fromUtf8("\u2068Robin\u2069 is working on this"));
  // A right-to-left override in the name ends with the name.
  other.actor.displayName = "\u202Eevil";
  card->setProperty("card", cardValue(other));
  // The override stays in the name but sits inside the isolate, so " is working on this" still
  // reads left to right.
  EXPECT_EQ(text(findItem(card, "workingIndicator"), "text"), QString::fromUtf8("\u2068\u202Eevil\u2069 is working on this"));
  EXPECT_EQ(text(card, "cardUsage"), "12k · ~$0.40");

  TaskCardVM done = makeCard("TW-46", "Done now");
  done.status = TaskStatus::done;
  card->setProperty("card", cardValue(done));
  // Selected in the same step as the card becomes done, so one piece has to appear while four
  // others go.
  card->setProperty("isSelected", true);
  // Dropped pieces may be waiting for deleteLater, which ordinary event processing outside an
  // event loop does not carry out. Sent explicitly here, so a lookup does not find one that is
  // already on its way out.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  scene.scene.settle();
  EXPECT_FALSE(shown(card, "workingIndicator"));
  EXPECT_FALSE(shown(card, "workingTrail"));
  EXPECT_FALSE(shown(card, "severityChip"));
  EXPECT_FALSE(shown(card, "cardUsage"));
  EXPECT_TRUE(shown(card, "selectionRing"));

  card->setProperty("isSelected", false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(shown(card, "selectionRing"));
}

TEST(TaskCard, LongTitleStopsAfterThreeLines) {
  ComponentScene scene;
  TaskCardVM vm = makeCard("TW-9", "A title long enough to need five lines on a narrow card, which is far more than "
                                   "any card should show, so it is cut after the third line of text here");
  QQuickItem* card = makeCardItem(scene, vm);
  ASSERT_TRUE(card);
  QQuickItem* title = findItem(card, "cardTitle");
  // lineCount alone would also be 3 for a title that just fits; `truncated` shows that text was
  // really cut.
  EXPECT_EQ(title->property("lineCount").toInt(), 3);
  EXPECT_TRUE(title->property("truncated").toBool());
  QQuickItem* shortCard = makeCardItem(scene, makeCard("TW-8", "Short"));
  EXPECT_EQ(findItem(shortCard, "cardTitle")->property("lineCount").toInt(), 1);
  // The card's height follows its title: one line makes a lower card than three.
  EXPECT_LT(shortCard->height(), card->height());
}

// Every state side by side, in light and dark, for a person to look at
// (review/); each card is made and draws without a QML warning.
void saveCards(bool dark, const QString& file) {
  // Three columns of 260-wide cards, 280 apart and starting at 20, end at 840 and leave the same
  // margin of 20 on the right.
  ComponentScene scene({860, 520});
  scene.setDark(dark);
  scene.scene.window.setColor(dark ? QColor("#1D1F25") : QColor("#F4F5F7"));
  // The working trail rests where a capture pins it, so the picture shows it.
  Ambient::instance()->setWindowVisible(false);
  // Ambient is one shared instance, so these settings outlast this scene. A fixed phase gives the
  // same picture on each run, where a moving trail would be caught anywhere.
  Ambient::instance()->setCaptureTrailPhase(0.62);
  TaskCardVM plain = makeCard("TW-12", "Write the release notes");
  plain.filesCount = 3;
  // Starts from the busy card but drops the bug and the block, so the picture shows the working
  // pieces on their own; the bug gets its own card below.
  TaskCardVM working = loginCard();
  working.blocked = false;
  working.isBug = false;
  working.title = "Stream the board diff to the inspector";
  working.filesCount = 12;
  working.usageText = "48k · ~$0.62";
  TaskCardVM done = makeCard("TW-7", "Add keyboard selection to the columns");
  done.status = TaskStatus::done;
  done.actor = kClaude;
  done.filesCount = 1;
  TaskCardVM bug = makeCard("TW-45", "Login fails after the session expires");
  bug.isBug = true;
  bug.severityLabel = "High";
  bug.priorityLabel = "P0";
  TaskCardVM longTitle = makeCard("TW-51", "A very long title that goes on and on about everything the task should "
                                           "cover, from the first idea to the last detail, well past three lines");
  struct Cell {
    TaskCardVM vm;
    bool selected;
  };
  const Cell cells[] = {{plain, false},    {working, false}, {plain, true}, {working, true},
                        {done, false},     {done, true},     {bug, false},  {longTitle, false}};
  int i = 0;
  for (const Cell& cell : cells) {
    QQuickItem* card = makeCardItem(scene, cell.vm, cell.selected);
    // Leaves only this helper, not the calling test, and works only because the function returns
    // void.
    ASSERT_TRUE(card);
    // The remainder picks the column and the whole-number quotient the row: card 4 goes to column
    // 1, row 1, at (300, 190). Eight cards fill rows of three, three and two.
    card->setPosition(QPointF(20 + (i % 3) * 280, 20 + (i / 3) * 170));
    ++i;
  }
  scene.grab().save(reviewPicture(file));
}

TEST(TaskCard, EveryKindDrawsInLightAndDarkWithoutWarningsForReview) {
  saveCards(false, "cards-light.png");
  saveCards(true, "cards-dark.png");
}

// A done card strikes every laid-out line of its title where the glyphs are,
// however it became done, and a right-to-left title is struck at the right.
TEST(TaskCard, StrikeLinesFollowTheTitleWhateverTheOrderOfChanges) {
  ComponentScene scene({700, 400});
  // Looked up anew on each call, because the lines are created and deleted as the card changes; do
  // not keep the returned pointers across a change.
  auto strikes = [](QQuickItem* card) { return visibleItems(card, "strikeLine"); };
  // Deletions go first, so lines of the previous state are gone before the new ones are counted.
  auto settle = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scene.scene.settle();
  };

  TaskCardVM vm = makeCard("TW-3", "Ship the parser with the new grammar and its tests, then the docs");
  QQuickItem* card = makeCardItem(scene, vm);
  ASSERT_TRUE(card);
  QQuickItem* title = findItem(card, "cardTitle");
  EXPECT_TRUE(strikes(card).isEmpty());
  // Done with the same title: the title is not laid out again.
  vm.status = TaskStatus::done;
  // Only the status differs from the value before. The strike lines must therefore come from the
  // layout the title already has, since no new layout pass will announce its lines.
  card->setProperty("card", cardValue(vm));
  settle();
  // Compared with the title's own line count, not a fixed number, as fonts decide where it wraps.
  // The next check makes sure there is more than one line to strike.
  ASSERT_EQ(strikes(card).size(), title->property("lineCount").toInt());
  EXPECT_GT(strikes(card).size(), 1);
  for (QQuickItem* line : strikes(card)) {
    EXPECT_DOUBLE_EQ(line->x(), 0);
    EXPECT_GT(line->width(), 0);
  }
  // Back to todo and done again.
  vm.status = TaskStatus::todo;
  card->setProperty("card", cardValue(vm));
  settle();
  EXPECT_TRUE(strikes(card).isEmpty());
  vm.status = TaskStatus::done;
  card->setProperty("card", cardValue(vm));
  settle();
  // Equal again after the round trip: lines of the first time are neither left over nor added to.
  EXPECT_EQ(strikes(card).size(), title->property("lineCount").toInt());

  // Right to left: each line's rule ends at the title's right edge.
  TaskCardVM rtl = makeCard("TW-4", "\u05EA\u05E7\u05DF \u05D0\u05EA \u05D4\u05DB\u05E0\u05D9\u05E1\u05D4");
  rtl.status = TaskStatus::done;
  QQuickItem* rtlCard = makeCardItem(scene, rtl);
  ASSERT_TRUE(rtlCard);
  // The first card takes up x 0 to 260, so this one is moved clear of it for the picture.
  rtlCard->setPosition({300, 0});
  settle();
  QQuickItem* rtlTitle = findItem(rtlCard, "cardTitle");
  const QList<QQuickItem*> rtlLines = strikes(rtlCard);
  ASSERT_EQ(rtlLines.size(), 1);
  // A start beyond 0 means free space on the left; the right end then has to meet the title's edge
  // within half a unit.
  EXPECT_GT(rtlLines[0]->x(), 0);
  EXPECT_NEAR(rtlLines[0]->x() + rtlLines[0]->width(), rtlTitle->width(), 0.5);
  // The rule is as wide as the text itself, not as the title item, so it crosses only the glyphs.
  EXPECT_NEAR(rtlLines[0]->width(), rtlTitle->property("contentWidth").toReal(), 1);
  EXPECT_TRUE(scene.grab().save(reviewPicture(QStringLiteral("task-card-strike-rtl.png"))));
}

// A title of megabytes reaches the card cut to what it can show.
TEST(TaskCard, AMegabyteTitleArrivesCut) {
  ComponentScene scene;
  TaskCardVM vm = makeCard("TW-5", std::string(2'000'000, 'w'));
  const CardValue value = CardValue::of(vm);
  // The cut happens in CardValue::of, before QML sees the value. The accessible name contains the
  // title too, so it needs its own limit.
  EXPECT_LT(value.title.size(), 1000);
  EXPECT_LT(value.accessibleName.size(), 1000);
  QQuickItem* card = scene.create(kCard, {{"card", QVariant::fromValue(value)}});
  ASSERT_TRUE(card);
  // The shortened title still fills three lines, so the cut does not take away text the card had
  // room for. With no space in it, the title has to break within the word.
  EXPECT_EQ(findItem(card, "cardTitle")->property("lineCount").toInt(), 3);
}

}  // namespace
}  // namespace tarnwick::test
