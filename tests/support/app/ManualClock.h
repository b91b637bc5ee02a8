#pragma once
// A clock for model tests: now() is the real time until a test sets it, and
// waits fire only when the test advances the clock past them.
#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "model/platform/Clock.h"

namespace tarnwick::test {

class ManualClock : public Clock {
 public:
  ~ManualClock() override;
  Timestamp::Date now() const override;
  void setNow(Timestamp::Date date) { fixed_ = date; }
  std::unique_ptr<ClockWait> wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                  std::function<void()> fn) override;

  // Moves the clock's wait time on and runs every wait that came due, in order.
  void advance(std::chrono::nanoseconds by);
  // Pending waits of this length and kind.
  int pending(std::chrono::nanoseconds delay, WaitKind kind) const;

 private:
  struct Pending {
    std::chrono::nanoseconds due;
    std::chrono::nanoseconds delay;
    WaitKind kind;
    QPointer<QObject> context;
    std::function<void()> fn;
  };
  class Handle;
  std::optional<Timestamp::Date> fixed_;
  std::chrono::nanoseconds elapsed_{0};
  uint64_t nextId_ = 0;
  std::shared_ptr<std::map<uint64_t, Pending>> waits_ = std::make_shared<std::map<uint64_t, Pending>>();
};

}  // namespace tarnwick::test
