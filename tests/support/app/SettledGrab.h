#pragma once
// A picture of a window once it has stopped changing, for round-trip checks.
#include <QImage>

class QQuickWindow;

namespace tarnwick::test {

// Grabs `window` every 80 ms until two grabs in a row are equal (at most
// about 3 s), and returns the last grab.
QImage settledGrab(QQuickWindow* window);

}  // namespace tarnwick::test
