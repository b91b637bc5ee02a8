#pragma once
// The named animations of the interface: a duration, a curve and how it
// repeats. QML animations take `durationMs`, `curve`, `loops` and whether to
// run back after each forward pass.
#include <QEasingCurve>

namespace tarnwick {

struct MotionToken {
  int durationMs = 0;
  QEasingCurve curve;
  int loops = 1;  // -1 repeats forever
  bool autoreverse = false;
};

namespace Motions {

// Springs, played for their settling time.
MotionToken tarn();     // installing a board in which cards appeared
MotionToken land();     // installing a board without new cards
MotionToken pop();      // copy confirmations
MotionToken segment();  // the segmented control's pill
// Timing curves.
MotionToken ring();     // ease-out 1.0 s
MotionToken reveal();   // cubic (0.2, 0.8) (0.2, 1.0), 0.42 s
MotionToken hover();    // ease-out 0.12 s
MotionToken breathe();  // ease-in-out 1.8 s, forever, reversing
MotionToken trail();    // ease-in-out 2.2 s, forever, restarting
MotionToken reduced();  // ease-out 0.15 s, in place of the springs under reduce motion

// The cubic curves the timing tokens use.
QEasingCurve easeOut();
QEasingCurve easeInOut();

}  // namespace Motions
}  // namespace tarnwick
