#pragma once
// Marks of the start-up's steps, for measuring it from outside: with
// TARNWICK_START_TRACE naming a file, each step appends a line
// "<step> <ms> <cpu ms> <faults>" to it: the time on the monotonic clock (the
// one a launcher's own clock reads, so spawn-to-step is a subtraction), then
// the CPU time the process has used so far, all its threads together (on a
// loaded machine the waits for a core swamp the wall clock; the work done
// does not), then its page faults so far (minor ones: first touches of new
// memory, each a trip into the kernel). Unset, nothing is written.
#include <QObject>

class QQuickWindow;

namespace tarnwick {

class AppModel;

namespace StartTrace {

// Appends the step with the time now, when tracing.
void mark(const char* step);

// Marks "frame" at the window's first frame and "settled" at the first frame
// drawn once the model holds its board. Nothing when not tracing.
void followFirstFrames(QQuickWindow* window, AppModel* model);

}  // namespace StartTrace
}  // namespace tarnwick
