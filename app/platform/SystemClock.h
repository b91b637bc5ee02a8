#pragma once
// The machine's clocks. Suspending waits run on a QTimer (which stops counting
// while the machine sleeps); continuous waits on a CLOCK_BOOTTIME timerfd,
// which counts sleep too and fires at once on wake-up when it fell due
// meanwhile.
#include "model/platform/Clock.h"

namespace tarnwick {

class SystemClock : public Clock {
 public:
  Timestamp::Date now() const override;
  // Falls back to a suspending wait when no boot-time timer can be made.
  std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                  std::function<void()> fn) override;
};

}  // namespace tarnwick
