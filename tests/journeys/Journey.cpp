/*
 * Runs named steps against a live Qt Quick window and judges the scene after each one. A test
 * calls begin() first, then step() or roundTrip(); step() times the event loop around the action,
 * waits for the scene to come to rest, then walks the item tree for faults and reports them as
 * non-fatal test failures. The free functions do the tree walking and turn items into scene
 * rectangles and readable lines, and the check methods build on them. The step number and journey
 * label set by begin() go into failure messages and picture names.
 */
#include "journeys/Journey.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include <QDir>
#include <QJSValue>
#include <QQuickWindow>

#include "model/AppModel.h"
#include "support/MachineLoad.h"
#include "support/app/SettledGrab.h"

namespace tarnwick::test {

// Can be called again on the same watch: the readings are reset and the old timer connection is
// dropped first, as a second connection would run tick() twice per timeout.
void EventLoopWatch::start() {
  longest_ = 0;
  clock_.start();
  last_ = 0;
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(5);
  QObject::disconnect(&timer_, nullptr, this, nullptr);
  connect(&timer_, &QTimer::timeout, this, &EventLoopWatch::tick);
  timer_.start();
}

// Keeps the longest distance between two runs. With runs at 5, 10 and 130 ms the result is 120.
// The timer's own 5 ms interval is part of each reading, so an idle loop does not read zero.
void EventLoopWatch::tick() {
  const qint64 now = clock_.elapsed();
  longest_ = std::max(longest_, now - last_);
  last_ = now;
}

qint64 EventLoopWatch::stop() {
  // One last reading by hand: if the thread was blocked until just now, the timer has had no
  // chance to run, and that final gap would be lost.
  tick();
  timer_.stop();
  return longest_;
}

namespace {

// Mapping to the scene puts items with different parents into one coordinate system, so their
// rectangles can be compared directly.
QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Falls back to the class name for unnamed items and adds text and task id where the item has such
// properties. cardPlaces() cuts the result at " at ", so that separator has to stay in front of
// the position.
QString describe(const QQuickItem* item) {
  QString name = item->objectName();
  if (name.isEmpty()) name = QString::fromUtf8(item->metaObject()->className());
  const QVariant text = item->property("text");
  if (text.isValid() && !text.toString().isEmpty()) name += " \"" + text.toString().left(40) + "\"";
  const QVariant taskId = item->property("taskId");
  if (taskId.isValid()) name += " [" + taskId.toString() + "]";
  const QRectF r = sceneRect(item);
  return QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Drawn at all: visible and not faded out along the way up.
bool drawn(const QQuickItem* item) {
  if (!item->isVisible()) return false;
  // An item's opacity does not include its parents', unlike isVisible(), so each ancestor has to
  // be asked.
  for (const QQuickItem* at = item; at; at = at->parentItem())
    if (at->opacity() <= 0.01) return false;
  return true;
}

// Appends matches in tree order, parents before their children, and keeps searching inside a
// match. The root itself is not tested. A hidden child is skipped with its whole subtree, but a
// fully transparent one still counts as visible here.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->objectName() == name) out << child;
    collect(child, name, out);
  }
}

// The toolbar's pieces: buttons, controls and texts that are not inside one
// of those; the rows and slots that only hold them are looked through.
void toolbarPieces(QQuickItem* root, QList<QQuickItem*>& out) {
  for (QQuickItem* child : root->childItems()) {
    if (!drawn(child) || child->width() <= 0 || child->height() <= 0) {
      // A zero-size slot may still hold a visible item.
      if (drawn(child)) toolbarPieces(child, out);
      continue;
    }
    if (child->inherits("QQuickAbstractButton") || child->inherits("QQuickText") ||
        child->objectName() == QLatin1String("tabControl")) {
      // The search stops at a piece. Going on into a button would list its label too, and the two
      // would then be reported as overlapping.
      out << child;
      continue;
    }
    toolbarPieces(child, out);
  }
}

// Looks strictly between the item and `upTo`, neither of them included; with null it looks all the
// way to the root.
bool underFlickable(const QQuickItem* item, const QQuickItem* upTo) {
  for (const QQuickItem* at = item->parentItem(); at && at != upTo; at = at->parentItem())
    if (at->inherits("QQuickFlickable")) return true;
  return false;
}

void clipped(QQuickItem* root, const QQuickWindow* window, QStringList& out) {
  for (QQuickItem* child : root->childItems()) {
    if (!drawn(child)) continue;
    if (child->inherits("QQuickText")) {
      const QString text = child->property("text").toString();
      const int elide = child->property("elide").toInt();  // Text.ElideNone is 3
      const int wrap = child->property("wrapMode").toInt();
      const bool truncated = child->property("truncated").toBool();
      // Text that elides is shortened on purpose and blank text shows nothing, so neither can be a
      // fault.
      if (!text.trimmed().isEmpty() && elide == Qt::ElideNone) {
        const qreal implicitWidth = child->implicitWidth();
        if (truncated)
          out << "cut to its line count: " + describe(child);
        else if (wrap == 0 && implicitWidth > child->width() + 1.5)
          out << QStringLiteral("wider than its box (%1): ").arg(implicitWidth) + describe(child);
        else {
          // Cut by the nearest clipping item around it (a scrolled view's
          // own content may lie outside: that is scrolling, not clipping).
          const QRectF mine = sceneRect(child).adjusted(1, 1, -1, -1);
          for (const QQuickItem* at = child->parentItem(); at; at = at->parentItem()) {
            if (!at->clip()) continue;
            if (at->inherits("QQuickFlickable") || underFlickable(child, at)) break;
            const QRectF frame = sceneRect(at);
            // Only a partial overlap is a fault: a text wholly outside the frame is not drawn at
            // all, so nobody sees it cut.
            if (frame.intersects(mine) && !frame.contains(mine)) out << "cut by " + describe(at) + ": " + describe(child);
            break;
          }
          const QRectF inWindow(0, 0, window->width(), window->height());
          if (inWindow.intersects(mine) && !inWindow.contains(mine) && !underFlickable(child, nullptr))
            out << "cut by the window's edge: " + describe(child);
        }
      }
    }
    clipped(child, window, out);
  }
}

}  // namespace

JourneyTest::JourneyTest() {
  // A day after the agents' writes: nothing they did counts as just now, so
  // no breathing dot or working trail moves while pictures are compared.
  clock.setNow(std::chrono::system_clock::now() + std::chrono::hours(24));
  openDatabase();
}

qint64 JourneyTest::answerLimitMs() {
  // The machine that runs the suite may be loaded: the hard limit catches a
  // thread that stops answering and widens with the load;
  // TARNWICK_JOURNEY_STRICT holds the target.
  return std::getenv("TARNWICK_JOURNEY_STRICT") ? answerMs : allowForLoad(std::chrono::milliseconds(3000)).count();
}

const QList<QSize>& JourneyTest::sizes() {
  static const QList<QSize> all{{1100, 700}, {1360, 860}, {1920, 1080}};
  return all;
}

// The step count starts again at 1 for each call, while longestGap carries on. Settling at the end
// keeps the start-up and the resize out of the first step's timing.
AppModel& JourneyTest::begin(QSize size) {
  AppModel& model = startOnBoard();
  window()->resize(size);
  journey = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
  stepNumber = 0;
  settled();
  return model;
}

// Needs a running test, as the folder is named after it.
QString JourneyTest::shotDir() const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = QString::fromUtf8(info->test_suite_name()) + "." + QString::fromUtf8(info->name());
  // Parameterised tests have slashes in their names, which would otherwise split the name into
  // nested folders.
  name.replace('/', '_');
  return QStringLiteral(TARNWICK_BUILD_DIR "/journey-shots/") + name;
}

void JourneyTest::saveShots(const std::string& name) {
  if (!std::getenv("TARNWICK_JOURNEY_SHOTS")) return;
  QDir().mkpath(shotDir());
  // The step number is padded to two digits so that files sort in step order: step 3 at 1100x700
  // gives "1100x700-03-" and then the name.
  const QString base = shotDir() + QStringLiteral("/%1-%2-%3")
                                       .arg(QString::fromStdString(journey))
                                       .arg(stepNumber, 2, 10, QChar('0'))
                                       .arg(QString::fromStdString(name));
  const QString before = app->preferences()->appearance();
  for (const char* scheme : {"light", "dark"}) {
    app->preferences()->setAppearance(scheme);
    settled().save(base + "-" + scheme + ".png");
  }
  // Puts the earlier appearance back and waits for it to be drawn, so taking pictures does not
  // change what the next step starts from.
  app->preferences()->setAppearance(before);
  settled();
}

// A failed ASSERT inside `action` returns from the action alone; the waiting and the checks below
// still run, and the caller carries on after the step.
void JourneyTest::step(const std::string& name, const std::function<void()>& action) {
  ++stepNumber;
  const std::string where = journey + " step " + std::to_string(stepNumber) + " \"" + name + "\"";
  SCOPED_TRACE(where);
  EventLoopWatch watch;
  watch.start();
  action();
  // What the step set off (transitions, layouts) runs under the watch too,
  // until the scene is still.
  EXPECT_TRUE(waitForStillScene(window())) << where;
  // Read before the grabs and checks below, whose own cost on the GUI thread must not count
  // against the step.
  const qint64 gap = watch.stop();
  longestGap = std::max(longestGap, gap);
  EXPECT_LE(gap, answerLimitMs()) << where << ": the GUI thread did not answer for " << gap << " ms";
  // A gap over the target but within the limit is only logged: with a limit of 3000 ms, a gap of
  // 250 ms prints a line and the step passes.
  if (gap > answerMs) std::cerr << where << ": the GUI thread did not answer for " << gap << " ms\n";
  // The checks read positions straight from the items, so the cards have to be at rest first.
  settled();
  for (const QString& fault : overlappingCards()) ADD_FAILURE() << where << ": cards overlap: " << fault.toStdString();
  for (const QString& fault : overlappingToolbarItems())
    ADD_FAILURE() << where << ": toolbar items overlap: " << fault.toStdString();
  for (const QString& fault : unstruckDoneCards()) ADD_FAILURE() << where << ": not struck: " << fault.toStdString();
  for (const QString& fault : clippedTexts()) ADD_FAILURE() << where << ": text clipped: " << fault.toStdString();
  saveShots(name);
}

// Where every card of every lane is and how it is drawn, one line per card,
// to set beside a picture that differs.
QString JourneyTest::cardPlaces() const {
  QString out;
  for (QQuickItem* slot : allNamed("laneCard")) {
    const QRectF r = sceneRect(slot);
    out += QStringLiteral("%1 at %2,%3 %4x%5 glide %6 opacity %7\n")
               .arg(slot->property("taskId").toString())
               .arg(r.x(), 0, 'f', 4)
               .arg(r.y(), 0, 'f', 4)
               .arg(r.width(), 0, 'f', 4)
               .arg(r.height(), 0, 'f', 4)
               .arg(slot->property("glide").toReal())
               .arg(slot->opacity());
  }
  if (QQuickItem* toolbar = visibleItemNamed(window()->contentItem(), "rootToolbar")) {
    QList<QQuickItem*> pieces;
    toolbarPieces(toolbar, pieces);
    for (QQuickItem* piece : pieces) {
      const QRectF r = sceneRect(piece);
      out += QStringLiteral("toolbar %1 at %2,%3 %4x%5\n")
                 .arg(describe(piece).section(" at ", 0, 0))
                 .arg(r.x(), 0, 'f', 4)
                 .arg(r.y(), 0, 'f', 4)
                 .arg(r.width(), 0, 'f', 4)
                 .arg(r.height(), 0, 'f', 4);
    }
  }
  return out;
}

void JourneyTest::roundTrip(const std::string& name, const std::function<void()>& there,
                            const std::function<void()>& back) {
  const QImage before = settled();
  // Taken now because the places cannot be recovered once the steps have run; they are printed
  // only if the pictures differ.
  const QString placesBefore = cardPlaces();
  step(name + " (there)", there);
  step(name + " (back)", back);
  const QImage after = settled();
  // Compares pixels exactly, with no tolerance.
  if (before != after) {
    std::cerr << "cards before:\n" << placesBefore.toStdString() << "cards after:\n" << cardPlaces().toStdString();
    QDir().mkpath(shotDir());
    const QString base = shotDir() + "/" + QString::fromStdString(journey + "-" + name);
    before.save(base + "-before.png");
    after.save(base + "-after.png");
    ADD_FAILURE() << journey << " round trip \"" << name << "\" drew another picture; see " << base.toStdString()
                  << "-{before,after}.png";
  }
}

bool JourneyTest::boardAtRest() const {
  // A card on its way (leaving, entering, gliding to a new place, travelling
  // to another lane) may change the picture too little for two grabs in a
  // row to tell: a spring's tail moves less than a colour step per grab.
  if (!allNamed("travellingCard").isEmpty()) return false;
  for (QQuickItem* slot : allNamed("laneCard")) {
    // Exact comparison is intended: a value that is merely close to its end still belongs to a
    // running animation.
    if (slot->opacity() != 1.0 || slot->scale() != 1.0 || slot->property("glide").toReal() != 0.0) return false;
    // A slot without a visible face is judged by the slot alone.
    QQuickItem* face = visibleItemNamed(slot, "laneCardFace");
    if (face && (face->opacity() != 1.0 || face->scale() != 1.0 || face->y() != 0.0)) return false;
  }
  return true;
}

QImage JourneyTest::settled() {
  // Waiting keeps the event loop running, so animations can finish. After 5 seconds the failure is
  // recorded with the cards' places, and a picture is still returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return boardAtRest(); }, 5000)) << "cards still moving:\n"
                                                                    << cardPlaces().toStdString();
  return settledGrab(window());
}

QStringList JourneyTest::overlappingCards() const {
  QStringList faults;
  for (QQuickItem* list : allNamed("laneCards")) {
    QList<QQuickItem*> cards;
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems()) {
      if (child->objectName() != QLatin1String("laneCard") || !drawn(child)) continue;
      // Cards changing lanes are left out, since they may pass over others on their way.
      if (child->property("travelling").toBool() || child->property("travelledAway").toBool()) continue;
      cards << child;
    }
    // The order of child items need not be their order on screen, and the loop below compares
    // neighbours only. Once sorted by top edge that is enough: if a tall card reaches past the
    // next one into a third, it also overlaps the next one.
    std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    for (qsizetype i = 1; i < cards.size(); ++i) {
      const QRectF upper = sceneRect(cards[i - 1]);
      const QRectF lower = sceneRect(cards[i]);
      // Half a pixel is allowed for rounding: a card ending at 120.4 above one starting at 120
      // passes, one ending at 120.6 does not.
      if (upper.bottom() > lower.top() + 0.5) faults << describe(cards[i - 1]) + " and " + describe(cards[i]);
    }
  }
  return faults;
}

QStringList JourneyTest::overlappingToolbarItems() const {
  QStringList faults;
  QQuickItem* toolbar = visibleItemNamed(window()->contentItem(), "rootToolbar");
  // No visible toolbar means nothing to compare, which counts as no fault.
  if (!toolbar) return faults;
  QList<QQuickItem*> pieces;
  toolbarPieces(toolbar, pieces);
  for (qsizetype i = 0; i < pieces.size(); ++i)
    for (qsizetype j = i + 1; j < pieces.size(); ++j) {
      const QRectF overlap = sceneRect(pieces[i]).intersected(sceneRect(pieces[j]));
      // Both directions must overlap, so pieces that share only an edge pass.
      if (overlap.width() > 0.5 && overlap.height() > 0.5) faults << describe(pieces[i]) + " and " + describe(pieces[j]);
    }
  return faults;
}

QStringList JourneyTest::clippedTexts() const {
  QStringList faults;
  clipped(window()->contentItem(), window(), faults);
  return faults;
}

QStringList JourneyTest::unstruckDoneCards() const {
  QStringList faults;
  for (QQuickItem* slot : allNamed("laneCard")) {
    QVariant card = slot->property("card");
    // A value set from QML script can arrive wrapped in a QJSValue. Left wrapped, it would not
    // read as a map, "isDone" would come out false and the card would be passed over.
    if (card.metaType() == QMetaType::fromType<QJSValue>()) card = card.value<QJSValue>().toVariant();
    if (!card.toMap().value("isDone").toBool()) continue;
    QQuickItem* title = visibleItemNamed(slot, "cardTitle");
    if (!title) continue;
    int lines = 0;
    QList<QQuickItem*> strikes;
    collect(slot, "strikeLine", strikes);
    lines = static_cast<int>(strikes.size());
    const int laidOut = title->property("lineCount").toInt();
    // The counts must match exactly: a title laid out in 3 lines with 2 visible strike lines is
    // reported, and so is one with 4.
    if (lines != laidOut)
      faults << QStringLiteral("%1 strike lines for %2 lines: ").arg(lines).arg(laidOut) + describe(slot);
  }
  return faults;
}

// Filters by visibility and not by opacity, which lets boardAtRest() see cards that are still
// fading.
QList<QQuickItem*> JourneyTest::allNamed(const QString& name) const {
  QList<QQuickItem*> out;
  collect(window()->contentItem(), name, out);
  return out;
}

// Finds only cards that are visible now; the caller has to handle null. The pointer belongs to the
// scene, so look the card up again after a step that may rebuild it.
QQuickItem* JourneyTest::card(const std::string& id) const {
  for (QQuickItem* found : allNamed("laneCard"))
    if (found->property("taskId").toString() == QString::fromStdString(id)) return found;
  return nullptr;
}

// The key goes to the window, which hands it to the item with active focus, so the result depends
// on where the focus is.
void JourneyTest::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window(), key, modifiers);
}

void JourneyTest::agentsWrote() { refreshed(); }

}  // namespace tarnwick::test
