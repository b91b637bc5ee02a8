#pragma once
// A clock that moves only when the test says so. now() starts at a fixed
// instant; advance() runs every wait that falls due, in due order, each with
// now() at its due time (waits made by those callbacks run too when they fall
// due within the step). Suspending and continuous waits behave the same.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/platform/Clock.h"

namespace tarnwick::test {

class FakeClock : public Clock {
 public:
  // 2026-03-04 10:00:00 UTC unless told otherwise.
  explicit FakeClock(Timestamp::Date start = defaultStart());
  ~FakeClock() override;

  static Timestamp::Date defaultStart();

  Timestamp::Date now() const override;
  std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                  std::function<void()> fn) override;

  // Moves time forward by `step` (zero runs what is due now).
  void advance(std::chrono::nanoseconds step);
  // Waits not yet run or cancelled.
  int pendingWaits() const;
  // Their delays from now, soonest first.
  std::vector<std::chrono::nanoseconds> pendingDelays() const;
  // The delays asked for by every wait so far, in the order asked.
  const std::vector<std::chrono::nanoseconds>& requestedDelays() const { return requested_; }

 private:
  struct Entry;
  class Handle;
  Timestamp::Date start_;
  mutable std::mutex mutex_;
  std::chrono::nanoseconds elapsed_{0};
  uint64_t sequence_ = 0;
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<std::chrono::nanoseconds> requested_;
};

}  // namespace tarnwick::test
