/*
 * Drives the pieces of a task's detail view through what their users see: properties, signals, and
 * real mouse and key events sent to a window. Each test makes its own ComponentScene, turns C++
 * view models into variants through ComponentVariants, and hands them to a QML snippet as initial
 * properties. Inner items are then looked up by object name and read through the property system,
 * so renaming one in QML breaks the lookup here and not the build. After a change the scene has to
 * settle before anything is read, because bindings, signals and layout may still be pending. The
 * two long-text tests also wait on conditions, since their pieces arrive over many frames.
 */
#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "ComponentScene.h"
#include "model/bridge/DetailValues.h"
#include "model/components/ComponentVariants.h"
#include "model/screens/TextPieces.h"

namespace tarnwick::test {
namespace {

// The agent's hue is written with a leading # and the human's below without one, so both spellings
// pass through the components.
const ActorRef kClaude{"claude_code", "Claude Code", "CC", "#D97757"};
const ActorRef kYou{"human", "You", "YO", "6A717C"};

// Id and text are fixed, so two of these differ only in `done` and `by`. Setting a second one on a
// row therefore acts as an update of the same criterion, not a swap for another.
QVariant criterion(bool done, std::optional<ActorRef> by = std::nullopt) {
  return QVariant::fromValue(ComponentVariants::criterion(CriterionVM{"c1", "Login works after a restart", done, by}));
}

// The window takes clicks in its own coordinates, so the item's middle is mapped to the scene
// first. The item must lie inside the window with nothing else on top of that point.
void clickCenter(ComponentScene& scene, QQuickItem* item) {
  QTest::mouseClick(&scene.scene.window, Qt::LeftButton, {},
                    item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  // Lets the handlers and bindings run, so the caller can assert right after the click.
  scene.scene.settle();
}

TEST(CriteriaRow, ReportsEveryChangeAfterCreation) {
  ComponentScene scene;
  QQuickItem* done = scene.create("CriteriaRow { width: 320 }", {{"criterion", criterion(true)}});
  ASSERT_TRUE(done);
  // Connected once create has returned, so the count covers what comes later: a row made with a
  // done criterion must stay quiet while the scene settles.
  QSignalSpy doneToggles(done, SIGNAL(toggle(bool)));
  scene.scene.settle();
  EXPECT_TRUE(findItem(done, "criterionBox")->property("checked").toBool());
  EXPECT_EQ(doneToggles.count(), 0);

  QQuickItem* row = scene.create("CriteriaRow { width: 320 }", {{"criterion", criterion(false)}});
  // Both rows sit under the same root and would lie on one spot; moving this one down gives it a
  // place of its own for the clicks.
  row->setY(60);
  QSignalSpy toggles(row, SIGNAL(toggle(bool)));
  QQuickItem* box = findItem(row, "criterionBox");
  clickCenter(scene, box);
  ASSERT_EQ(toggles.count(), 1);
  // The signal carries the new state, not the old one: true for the click that ticks the box,
  // false for the next.
  EXPECT_TRUE(toggles[0][0].toBool());
  EXPECT_TRUE(box->property("checked").toBool());
  clickCenter(scene, box);
  ASSERT_EQ(toggles.count(), 2);
  EXPECT_FALSE(toggles[1][0].toBool());

  // Checked by a click, then the model confirms: nothing more.
  clickCenter(scene, box);
  // The third click has ticked the box again and reported it; clearing leaves only what the
  // model's update may add.
  toggles.clear();
  // The new criterion is done and the box already shows that, so the shown state does not change
  // and no signal follows. This is what keeps a stored toggle from echoing back as another toggle.
  row->setProperty("criterion", criterion(true));
  scene.scene.settle();
  EXPECT_EQ(toggles.count(), 0);
  EXPECT_TRUE(box->property("checked").toBool());

  // An agent ticks it while the box shows it empty: checked, reported once.
  QQuickItem* other = scene.create("CriteriaRow { width: 320 }", {{"criterion", criterion(false)}});
  QSignalSpy otherToggles(other, SIGNAL(toggle(bool)));
  // Here the incoming value differs from what is shown, so toggle fires although nobody clicked. A
  // handler of this signal has to expect changes that came from the model as well as from the
  // user.
  other->setProperty("criterion", criterion(true, kClaude));
  scene.scene.settle();
  ASSERT_EQ(otherToggles.count(), 1);
  EXPECT_TRUE(otherToggles[0][0].toBool());
  EXPECT_TRUE(findItem(other, "criterionBox")->property("checked").toBool());
  // The avatar depends on `by`, not on the tick alone: both rows are done, but only this one's
  // criterion names who did it.
  EXPECT_TRUE(findItem(other, "criterionAvatar")->isVisible());
  EXPECT_FALSE(findItem(row, "criterionAvatar")->isVisible());
}

TEST(CriteriaRow, ShowStoredPutsTheTickBackSilently) {
  ComponentScene scene;
  QQuickItem* row = scene.create("CriteriaRow { width: 320 }", {{"criterion", criterion(true)}});
  ASSERT_TRUE(row);
  QSignalSpy toggles(row, SIGNAL(toggle(bool)));
  // The click turns the shown state off while the `criterion` property still says done, so the two
  // now disagree.
  clickCenter(scene, findItem(row, "criterionBox"));
  ASSERT_EQ(toggles.count(), 1);
  // Called by name, as it is a function of the QML item. It brings `isOn` back to the criterion's
  // true; the count stays at the click's one, so this path, unlike a model change, does not report
  // itself.
  QMetaObject::invokeMethod(row, "showStored");
  scene.scene.settle();
  EXPECT_TRUE(row->property("isOn").toBool());
  EXPECT_EQ(toggles.count(), 1);
}

// Hidden labels are left out and the order is the one visibleItems gives, so comparing the list
// checks both which rows appear and their sequence.
QStringList rowLabels(QQuickItem* list) {
  QStringList labels;
  for (QQuickItem* label : visibleItems(list, "propertyLabel")) labels << label->property("text").toString();
  return labels;
}

// Grows one detail step by step: the first list shows the rows present without optional values,
// the second adds the optional ones in their fixed places.
TEST(PropertiesList, RowsLabelsAndCommit) {
  ComponentScene scene;
  TaskDetailVM detail;
  detail.status = TaskStatus::cancelled;
  detail.priorityLabel = "P1";
  detail.createdBy = kYou;
  QQuickItem* minimal = scene.create("PropertiesList { width: 320 }",
                                     {{"rows", ComponentVariants::properties(detail)}});
  ASSERT_TRUE(minimal);
  EXPECT_EQ(rowLabels(minimal), (QStringList{"Status", "Priority", "Type", "Created by"}));
  // A propertyValue item holds the actual control in its `item` property, so the text is read one
  // level down. The one found here is expected to be the Status row's.
  EXPECT_EQ(findItem(minimal, "propertyValue")->property("item").value<QQuickItem*>()->property("text").toString(),
            "Cancelled");
  // The label column has a fixed width of 92. With values expected at x 104 further down, that
  // leaves a gap of 12 whatever the label says.
  for (QQuickItem* label : visibleItems(minimal, "propertyLabel")) EXPECT_EQ(label->width(), 92);

  detail.assigned = kClaude;
  // An empty name still counts as a plan: the Plan row is expected below, whereas the first
  // detail, which sets no name, has none.
  detail.planName = "";
  detail.milestoneName = "Beta";
  detail.branch = "fix/login";
  detail.commit = "0123456789abcdef0123456789abcdef01234567";
  QQuickItem* full = scene.create("PropertiesList { width: 320 }", {{"rows", ComponentVariants::properties(detail)}});
  EXPECT_EQ(rowLabels(full), (QStringList{"Status", "Priority", "Type", "Assigned", "Created by", "Plan", "Milestone",
                                          "Branch", "Commit"}));
  QList<QQuickItem*> values = visibleItems(full, "propertyValue");
  // Asserted before indexing: Commit is the ninth row, so values[8] needs all nine to be there.
  ASSERT_EQ(values.size(), 9);
  QQuickItem* commit = values[8]->property("item").value<QQuickItem*>();
  // The 40 characters are cut to the first seven for display, and the tooltip keeps the full hash.
  EXPECT_EQ(commit->property("text").toString(), "0123456");
  EXPECT_EQ(commit->property("tooltip").toString(), "0123456789abcdef0123456789abcdef01234567");
  // All values start on one vertical line.
  for (QQuickItem* value : values) EXPECT_EQ(value->x(), 104);

  // Five characters are fewer than the seven shown at most, so the text stays as it is, with
  // nothing cut or padded.
  detail.commit = "abcde";
  QQuickItem* shortCommit = scene.create("PropertiesList { width: 320 }",
                                         {{"rows", ComponentVariants::properties(detail)}});
  EXPECT_EQ(visibleItems(shortCommit, "propertyValue")[8]->property("item").value<QQuickItem*>()->property("text"),
            "abcde");
}

TEST(PromptPreview, DraggedSelectionIsCopiedExactly) {
  ComponentScene scene;
  QQuickItem* preview = scene.create("PromptPreview { width: 400; prompt: \"hello\" }");
  ASSERT_TRUE(preview);
  QQuickItem* body = findItem(preview, "promptBody");
  // Turns a text position into a window point. The rectangle is the cursor's at that position, in
  // the body's coordinates; half a unit to the right lands just inside the following character,
  // near enough to its left edge to resolve to the same position.
  auto pointAt = [&](int position) {
    QRectF r;
    QMetaObject::invokeMethod(body, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, position));
    return body->mapToScene(QPointF(r.x() + 0.5, r.center().y())).toPoint();
  };
  // Emptied first, so text left over from an earlier copy cannot satisfy the check below.
  QGuiApplication::clipboard()->clear();
  // The move between press and release makes this a drag. In "hello" it runs from position 1,
  // before the e, to position 4, before the o, which selects "ell".
  QTest::mousePress(&scene.scene.window, Qt::LeftButton, {}, pointAt(1));
  QTest::mouseMove(&scene.scene.window, pointAt(3));
  QTest::mouseRelease(&scene.scene.window, Qt::LeftButton, {}, pointAt(4));
  scene.scene.settle();
  EXPECT_EQ(body->property("selectedText").toString(), "ell");
  // The key goes to the window, which passes it to the item with focus, so this also needs the
  // mouse press to have left the focus in the body.
  QTest::keyClick(&scene.scene.window, Qt::Key_C, Qt::ControlModifier);
  scene.scene.settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "ell");

  QQuickItem* empty = scene.create("PromptPreview { width: 400; prompt: \"\" }");
  EXPECT_EQ(findItem(empty, "promptTitle")->property("text").toString(), "Prompt on your clipboard");
  // With no prompt the body area still takes up room: the block is taller than its title plus 24.
  EXPECT_GT(empty->height(), findItem(empty, "promptTitle")->height() + 24);
}

QVariant usageMap(const UsageTotals& usage) { return QVariant::fromValue(ComponentVariants::usage(usage)); }

TEST(UsageBlock, HeadlinesRowsAndNotes) {
  ComponentScene scene({480, 480});
  // Tokens are set but no cost, so the token count has to serve as the headline and the cost
  // column must stay empty.
  UsageTotals unpriced;
  unpriced.input = 1200;
  unpriced.unpricedTokens = 2500;
  unpriced.inProgressTokens = 1200;
  unpriced.followUpTokens = 300;
  unpriced.models = {"m1", "m2"};
  unpriced.sessions = 1;
  QQuickItem* block = scene.create("UsageBlock { width: 420 }", {{"usage", usageMap(unpriced)}});
  ASSERT_TRUE(block);
  EXPECT_TRUE(findItem(block, "usageTokens")->isVisible());
  EXPECT_FALSE(findItem(block, "usageCost")->isVisible());
  EXPECT_TRUE(visibleItems(block, "usageLineCost").isEmpty());
  // Only input has tokens here, yet four lines are expected: a kind with zero tokens keeps its
  // line.
  EXPECT_EQ(visibleItems(block, "usageLineTokens").size(), 4);
  // Counts from a thousand on are shortened, 1200 to 1.2k, while 300 is written out.
  EXPECT_EQ(findItem(block, "usageFollowUp")->property("text").toString(), "In progress 1.2k · Follow-up 300");
  EXPECT_EQ(findItem(block, "usageModels")->property("text").toString(), "m1, m2 · 1 session");
  EXPECT_EQ(findItem(block, "usageUnpriced")->property("text").toString(), "+2.5k tokens with no price");

  UsageTotals priced;
  priced.input = 1000;
  priced.output = 2000;
  priced.costInput = 0.5;
  priced.costOutput = 1.0;
  priced.costCacheWrite = 0.25;
  priced.costCacheRead = 0.25;
  priced.usd = 2.0;
  QQuickItem* withCost = scene.create("UsageBlock { width: 420 }", {{"usage", usageMap(priced)}});
  EXPECT_TRUE(findItem(withCost, "usageCost")->isVisible());
  EXPECT_EQ(visibleItems(withCost, "usageLineCost").size(), 4);
  // The four costs add up to the total of 2.0, and the fills together make one width of 72. They
  // are parts of one whole: scaled against the dearest line instead, that line alone would fill 72
  // and the sum would exceed it.
  double fills = 0;
  for (QQuickItem* fill : visibleItems(withCost, "usageFill")) fills += fill->width();
  EXPECT_NEAR(fills, 72, 1e-9);
  // These three notes have nothing to say for totals without follow-up tokens, models or unpriced
  // tokens, so they are hidden, not shown with zeros.
  EXPECT_FALSE(findItem(withCost, "usageFollowUp")->isVisible());
  EXPECT_FALSE(findItem(withCost, "usageModels")->isVisible());
  EXPECT_FALSE(findItem(withCost, "usageUnpriced")->isVisible());
}

QVariant connectRow(ConnectStep step, const std::string& note = "Claude’s command-line agent") {
  return QVariant::fromValue(ComponentVariants::connectRow("claude_code", kClaude, "Claude Code", note, step));
}

TEST(AgentConnectRow, ControlPerState) {
  ComponentScene scene({640, 400});
  struct Case {
    ConnectStep step;
    QString title;
  };
  // These three steps ask something of the user, so each has a button that emits the same connect
  // signal; only the title tells them apart.
  for (const Case& c : {Case{ConnectStep::idle, "Connect"}, Case{ConnectStep::repair, "Repair"},
                        Case{ConnectStep::failed, "Try again"}}) {
    QQuickItem* row = scene.create("AgentConnectRow { width: 600 }", {{"row", connectRow(c.step)}});
    ASSERT_TRUE(row);
    QSignalSpy connects(row, SIGNAL(connect()));
    QQuickItem* button = findItem(row, "connectButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("title").toString(), c.title);
    clickCenter(scene, button);
    EXPECT_EQ(connects.count(), 1) << c.title.toStdString();
    // New rows are created on the same spot under the root. Removing this one keeps it from lying
    // beneath the next and from taking part in its click.
    delete row;
  }
  for (ConnectStep step : {ConnectStep::busy, ConnectStep::done}) {
    QQuickItem* row = scene.create("AgentConnectRow { width: 600 }", {{"row", connectRow(step)}});
    ASSERT_TRUE(row);
    // The button is absent here, not just hidden: findItem returns null, so code that looks for it
    // must handle that.
    EXPECT_FALSE(findItem(row, "connectButton"));
    EXPECT_TRUE(findItem(row, step == ConnectStep::busy ? "connectBusy" : "connectDone"));
    delete row;
  }

  QQuickItem* highlighted = scene.create("AgentConnectRow { width: 600; highlighted: true }",
                                         {{"row", connectRow(ConnectStep::idle)}});
  // The row is 600 wide, so x 1 and x 598 are each one pixel in from its edges. The image is read
  // in its own pixels, which matches the row's units at a device pixel ratio of 1.
  const QImage image = scene.grab();
  // The highlight covers the 24-pt margins: the first and last columns of
  // the row carry the chip fill, not the window's white.
  const QColor left = image.pixelColor(1, static_cast<int>(highlighted->height() / 2));
  const QColor right = image.pixelColor(598, static_cast<int>(highlighted->height() / 2));
  EXPECT_NE(left, QColor(Qt::white));
  EXPECT_EQ(left, right);
  // Ties the drawn pixel to the row's own colour property, so the test needs no fixed colour value
  // and follows a change of palette.
  EXPECT_EQ(left, highlighted->property("color").value<QColor>());
}

// The detail pieces together, for a person to look at (review/). What the
// test holds them to is that every piece is made and draws without a QML
// warning.
void saveDetailPieces(bool dark, const QString& file) {
  ComponentScene scene({980, 640});
  // Chosen before the first piece is made, so each piece is created in its scheme and not switched
  // over later.
  scene.setDark(dark);
  scene.scene.window.setColor(dark ? QColor("#1D1F25") : QColor("#FFFFFF"));
  QQuickItem* y = nullptr;
  // A null item is skipped: create has already failed the test, and the remaining pieces are still
  // drawn. The left column starts at x 20 and is 400 wide, the right one at 460 and 500 wide,
  // which ends at 960 of the window's 980.
  auto place = [&](QQuickItem* item, qreal x, qreal top) {
    if (item) item->setPosition({x, top});
    y = item;
  };
  place(scene.create("CriteriaRow { width: 400; tint: \"#D97757\" }", {{"criterion", criterion(true, kClaude)}}), 20, 20);
  place(scene.create("CriteriaRow { width: 400; tint: \"#D97757\" }",
                     {{"criterion", QVariant::fromValue(ComponentVariants::criterion(CriterionVM{
                                        "c2", "A long criterion that wraps onto a second line so the box stays on top",
                                        false, std::nullopt}))}}),
        20, 60);
  TaskDetailVM detail;
  detail.status = TaskStatus::inProgress;
  detail.priorityLabel = "P1";
  detail.assigned = kClaude;
  detail.createdBy = kYou;
  detail.planName = "Launch";
  detail.branch = "fix/login";
  detail.commit = "0123456789abcdef";
  place(scene.create("PropertiesList { width: 400 }", {{"rows", ComponentVariants::properties(detail)}}), 20, 130);
  place(scene.create("PromptPreview { width: 400; prompt: \"Work on TW-45 Fix login.\\nRead the task with the "
                     "tarnwick tools first, then tick each criterion as you finish it.\" }"),
        20, 420);
  // The figures agree with each other: the four costs add up to 1.46, and the four token counts to
  // 1,350,000, which is also in-progress plus follow-up. Change them together to keep the picture
  // believable.
  UsageTotals usage;
  usage.input = 12000;
  usage.output = 48000;
  usage.cacheWrite = 90000;
  usage.cacheRead = 1200000;
  usage.costInput = 0.04;
  usage.costOutput = 0.72;
  usage.costCacheWrite = 0.34;
  usage.costCacheRead = 0.36;
  usage.usd = 1.46;
  usage.inProgressTokens = 1000000;
  usage.followUpTokens = 350000;
  usage.models = {"claude-sonnet-4"};
  usage.sessions = 3;
  usage.unpricedTokens = 2500;
  place(scene.create("UsageBlock { width: 500 }", {{"usage", usageMap(usage)}}), 460, 20);
  place(scene.create("AgentConnectRow { width: 500; highlighted: true }", {{"row", connectRow(ConnectStep::idle)}}), 460,
        330);
  place(scene.create("AgentConnectRow { width: 500 }", {{"row", connectRow(ConnectStep::busy)}}), 460, 400);
  place(scene.create("AgentConnectRow { width: 500 }",
                     {{"row", connectRow(ConnectStep::done, "Ready on its next session")}}),
        460, 470);
  place(scene.create("AgentConnectRow { width: 500 }",
                     {{"row", connectRow(ConnectStep::repair, "Points at another command — Repair to fix")}}),
        460, 540);
  scene.grab().save(reviewPicture(file));
}

TEST(DetailPieces, DrawInLightAndDarkWithoutWarningsForReview) {
  saveDetailPieces(false, "detail-pieces-light.png");
  saveDetailPieces(true, "detail-pieces-dark.png");
}

// An agent's note of a megabyte shows its first pieces and "Show all", which
// brings the rest a few pieces per frame; nothing is laid out at once.
TEST(NoteBlock, AHugeNoteComesInPiecesAndShowAllBringsTheRest) {
  ComponentScene scene({700, 600});
  QString body;
  // The numbered lines make the pieces differ from one another, and each is short and ends in a
  // line break, which the count at the end of the test relies on.
  for (int i = 0; body.size() < 1'000'000; ++i) body += QStringLiteral("Line %1 of the agent's long note.\n").arg(i);
  const DetailNote note{"n1", ActorValue(kClaude), "2m ago", body};
  QQuickItem* block = scene.create("NoteBlock { width: 600 }", {{"note", QVariant::fromValue(note)}});
  ASSERT_TRUE(block);
  QQuickItem* showAll = findItem(block, "showAllText");
  ASSERT_TRUE(showAll);
  // The pieces arrive some frames after creation. The button becoming visible is the sign that the
  // first are in and more is held back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return showAll->isVisible(); }, 10000));
  // Counts UTF-16 units, the same unit as body.size(), so the two can be compared directly.
  auto shownLength = [&] {
    qsizetype length = 0;
    for (QQuickItem* piece : visibleItems(block, "textPiece")) length += piece->property("text").toString().size();
    return length;
  };
  // Something is shown, but less than a tenth of the note. The height is bounded separately, as
  // space reserved for the missing text would not show in the length.
  EXPECT_GT(shownLength(), 0);
  EXPECT_LT(shownLength(), 100'000);
  EXPECT_LT(block->height(), 100'000);

  // "Show all" lies far below the window, past the first pieces: asked for
  // as its tap asks.
  QObject* model = nullptr;
  // The model is a child object, not a visual item, so it is found by class name. Matching the end
  // of the name leaves room for a namespace in front.
  for (QObject* child : block->findChildren<QObject*>()) {
    if (QByteArray(child->metaObject()->className()).endsWith("TextPiecesModel")) model = child;
  }
  ASSERT_TRUE(model);
  QMetaObject::invokeMethod(model, "showAll");
  // The button disappears as soon as it has been used, while the remaining pieces are still on
  // their way.
  scene.scene.settle();
  EXPECT_FALSE(showAll->isVisible());
  // The whole note in the end: every character but the line break each
  // piece ends on (pieces stack as blocks).
  auto pieces = [&] { return visibleItems(block, "textPiece").size(); };
  // Each cut between two pieces drops one line break, so n pieces lack n - 1 characters: three
  // pieces would show two fewer than the body has. Waiting for exact equality catches lost text as
  // well as doubled text.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownLength() + pieces() - 1 == body.size(); }, 30000))
      << shownLength() << " in " << pieces();
}


// The text is converted and cut a part at a time as it is revealed: in the
// end the pieces are exactly those of cutting the whole text at once, across
// every kind of cut (line breaks, spaces, long words, characters of two,
// three and four bytes, surrogate pairs at the converted end).
TEST(LongText, PiecesCutAPartAtATimeAreThoseOfTheWholeText) {
  ComponentScene scene({700, 600});
  // The last two are single words of 5,000 and 9,000 UTF-8 bytes with no space to cut at, so they
  // force cuts inside a word, one of them among three-byte characters.
  const QStringList words{QStringLiteral("plain"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u6f22\u5b57"),
                          QStringLiteral("\U0001F600\U0001F680"), QStringLiteral("x").repeated(5000),
                          QStringLiteral("\u6f22").repeated(3000)};
  // Appends until `text` has at least `length` units in total, not that many more. Words and
  // separators follow from `i` alone, so each run builds the same text and a failure can be
  // repeated.
  auto add = [&](QString& text, qsizetype length) {
    for (int i = 0; text.size() < length; ++i) {
      text += words[(i * 7 + i / 13) % words.size()];
      text += i % 17 == 0 ? QStringLiteral("\n") : i % 29 == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
    }
  };
  QString body;
  // Must exceed the 131,071 units arranged next: 130,971 are kept and 100 letters added, so the
  // emoji's first half has index 131,071 and its second 131,072. A part of 2 * 64 * 1024 units
  // then ends between them.
  add(body, 140'000);
  // The first part converted ends inside a surrogate pair.
  body = body.left(2 * 64 * 1024 - 1 - 100) + QStringLiteral("y").repeated(100) + QStringLiteral("\U0001F600 ");
  add(body, 400'000);
  QQuickItem* text = scene.create("LongText { width: 600 }", {{"text", body}});
  ASSERT_TRUE(text);
  QAbstractListModel* model = nullptr;
  for (QObject* child : text->findChildren<QObject*>()) {
    if (QByteArray(child->metaObject()->className()).endsWith("TextPiecesModel"))
      model = qobject_cast<QAbstractListModel*>(child);
  }
  ASSERT_TRUE(model);
  // showAll is called once the model reports `held`, and the rows are read once it reports
  // `complete`; any earlier they would be only part of the text.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->property("held").toBool(); }, 10000));
  QMetaObject::invokeMethod(model, "showAll");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->property("complete").toBool(); }, 30000));

  // Has to outlive `expected`, whose string views point into it.
  const std::string whole = body.toStdString();
  // The reference is the same splitter run over the whole text, so this test compares two ways of
  // getting there and does not say where a cut belongs.
  const std::vector<std::string_view> expected = TextPieces::split(whole);
  ASSERT_EQ(model->rowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString piece = model->data(model->index(row), Qt::UserRole + 1).toString();
    // Stops at the first difference and names its row, since one shifted cut would make the
    // following pieces differ too.
    ASSERT_EQ(piece.toStdString(), std::string(expected[static_cast<std::size_t>(row)])) << "piece " << row;
  }
}

}  // namespace
}  // namespace tarnwick::test
