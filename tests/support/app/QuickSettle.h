#pragma once
// Waiting for a Qt Quick scene to come to rest, in place of a fixed wait: no
// polish (layout) pending, no animation running, no Behavior on its way to
// its value and no view still moving, for a few turns
// of the event loop in a row. A test asserts on a still scene without
// sleeping longer than the scene needs, and never on one that is still moving
// because the machine is slow. The ambient motion of working cards (driven
// from C++, frame by frame, for as long as an agent works) is not waited for.
// Header only: the shared app test library does not link Qt Quick.
#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include <QElapsedTimer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace tarnwick::test {

// Whether `object` is an animation, transition, Behavior or view in motion.
inline bool objectIsMoving(QObject* object) {
  // An animation that loops for ever never ends: the scene is at rest around
  // it. A view's Transition is not asked: its `running` stays true once an
  // item it moved is released mid-way (a card culled from a lane's view).
  if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool() &&
      object->property("loops").toInt() != -1) {
    return true;
  }
  // A Behavior's animation is not reported as running; the property it
  // drives is short of the value it goes to while it runs.
  if (object->inherits("QQuickBehavior") && object->property("enabled").toBool()) {
    const QVariant target = object->property("targetValue");
    const QQmlProperty property = object->property("targetProperty").value<QQmlProperty>();
    if (target.isValid() && property.isValid() && property.read() != target) return true;
  }
  return object->inherits("QQuickFlickable") && object->property("moving").toBool();
}

// What moves under `item` (its child items, and the objects it holds:
// animations, transitions and Behaviors are plain QObject children), as a
// line naming it; empty when nothing does.
inline QString motionInScene(QQuickItem* item) {
  std::unordered_set<QObject*> seen;
  std::vector<QObject*> pending{item};
  while (!pending.empty()) {
    QObject* object = pending.back();
    pending.pop_back();
    if (!object || !seen.insert(object).second) continue;
    if (objectIsMoving(object)) {
      QString line = QString::fromUtf8(object->metaObject()->className());
      for (QObject* up = object->parent(); up; up = up->parent()) {
        if (!up->objectName().isEmpty()) return line + QStringLiteral(" in ") + up->objectName();
      }
      return line;
    }
    for (QObject* child : object->children()) pending.push_back(child);
    if (auto* quick = qobject_cast<QQuickItem*>(object)) {
      for (QQuickItem* child : quick->childItems()) pending.push_back(child);
    }
  }
  return {};
}

// Waits until `window`'s scene is at rest (see above); false, and what
// still moves on standard error, when it still moves after `timeoutMs`.
inline bool waitForStillScene(QQuickWindow* window, int timeoutMs = 5000) {
  QElapsedTimer clock;
  clock.start();
  int quietTurns = 0;
  QString motion;
  bool still = QTest::qWaitFor(
      [&] {
        motion = motionInScene(window->contentItem());
        quietTurns = motion.isEmpty() ? quietTurns + 1 : 0;
        // Something may start from the turn after (a queued call, a timer
        // of zero), so rest holds over three turns.
        return quietTurns >= 3;
      },
      timeoutMs);
  // Then the layouts' polish. The ambient motion of a working card may ask
  // for one every frame, so this waits for a moment with none pending
  // rather than for turns in a row without one.
  if (still && !QQuickTest::qWaitForPolish(window, std::max(1, timeoutMs - static_cast<int>(clock.elapsed())))) {
    still = false;
    motion = QStringLiteral("a pending polish");
  }
  if (!still) std::fprintf(stderr, "still moving: %s\n", qPrintable(motion));
  return still;
}

}  // namespace tarnwick::test
