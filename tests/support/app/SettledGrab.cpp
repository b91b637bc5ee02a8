/*
 * Compares each grab with the one before it, for up to 40 rounds of 80 ms, 3.2 s of waiting.
 */
#include "support/app/SettledGrab.h"

#include <QQuickWindow>
#include <QTest>

namespace tarnwick::test {

QImage settledGrab(QQuickWindow* window) {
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
