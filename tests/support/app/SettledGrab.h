#pragma once
// A picture of a window once it has stopped changing, for round-trip checks.
// Header only: the shared app test library does not link Qt Quick, the
// programs that grab windows do.
#include <QImage>
#include <QQuickWindow>
#include <QTest>

namespace tarnwick::test {

// Grabs `window` until two grabs in a row are equal (at most about 3 s), and
// returns the last grab: a picture still moving after that is returned as it
// is, for the caller's comparison to fail on.
inline QImage settledGrab(QQuickWindow* window) {
  QImage last = window->grabWindow();
  (void)QTest::qWaitFor(
      [&] {
        QImage next = window->grabWindow();
        const bool still = next == last;
        last = std::move(next);
        return still;
      },
      3200);
  return last;
}

}  // namespace tarnwick::test
