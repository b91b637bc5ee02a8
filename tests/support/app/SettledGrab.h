#pragma once
// A picture of a window once it has stopped changing, for round-trip checks.
// Header only: the shared app test library does not link Qt Quick, the
// programs that grab windows do.
#include <QImage>
#include <QQuickWindow>
#include <QTest>

namespace tarnwick::test {

// Grabs `window` until two grabs a few frames apart are equal (at most
// about 3 s), and returns the last grab: a picture still moving after that is
// returned as it is, for the caller's comparison to fail on. Grabs taken
// closer together could fall between two frames of a running fade.
inline QImage settledGrab(QQuickWindow* window) {
  QImage last = window->grabWindow();
  for (int i = 0; i < 40; ++i) {
    QTest::qWait(80);
    QImage next = window->grabWindow();
    if (next == last) return next;
    last = std::move(next);
  }
  return last;
}

}  // namespace tarnwick::test
