#pragma once
// Time as the model sees it: the wall clock for "now", and waits that call
// back on the GUI thread. Every wait of the model (poll loop, notice timer,
// ring stagger, usage loop) goes through here, so tests drive time with a
// fake clock instead of sleeping.
#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include "data/Timestamp.h"

namespace tarnwick {

// A pending wait. Destroying the handle (or calling cancel()) stops it: the
// callback never runs after that. Handles are used on the GUI thread only.
class ClockWait {
 public:
  virtual ~ClockWait();
  virtual void cancel() = 0;
};

class Clock {
 public:
  // Suspending waits may stop counting while the machine sleeps; continuous
  // waits count sleep time too, so "every hour" still means an hour of
  // wall time after a laptop lid was closed.
  enum class WaitKind { suspending, continuous };

  virtual ~Clock();

  // The current wall-clock time.
  virtual Timestamp::Date now() const = 0;

  // Calls `fn` on the GUI thread once `delay` has passed (a zero or negative
  // delay: at the next turn of the event loop, never synchronously). Nothing
  // runs when `context` has gone by then or the handle was dropped.
  virtual std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                          std::function<void()> fn) = 0;
};

}  // namespace tarnwick
