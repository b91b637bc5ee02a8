#pragma once
// A clock that stands still until the test moves it. Waits fire, in due
// order, only inside advance(); a wait's handle may be dropped from inside its
// own callback.
#include <cstdint>
#include <map>
#include <memory>

#include "model/platform/Clock.h"

namespace tarnwick::test {

class ManualClock : public Clock {
 public:
  explicit ManualClock(Timestamp::Date start = Timestamp::Date(std::chrono::seconds(1'800'000'000)));

  Timestamp::Date now() const override { return now_; }
  std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                  std::function<void()> fn) override;

  // Moves time forward by `step`, running every wait that falls due on the
  // way (at its own due time, so now() reads right inside it).
  void advance(std::chrono::nanoseconds step);
  // Waits not yet run nor cancelled.
  int pending() const;

 private:
  struct Entry;
  Timestamp::Date now_;
  uint64_t nextOrder_ = 0;
  std::multimap<Timestamp::Date, std::shared_ptr<Entry>> waits_;
};

}  // namespace tarnwick::test
