/*
 * Keeps waits in a map by id and runs them from advance(), on the caller's thread. Each wait's
 * handle shares that map weakly, so a handle that outlives the clock does nothing. advance() moves
 * only elapsed_; now() does not follow it.
 */
#include "support/app/ManualClock.h"

namespace tarnwick::test {

class ManualClock::Handle : public ClockWait {
 public:
  Handle(std::weak_ptr<std::map<uint64_t, Pending>> waits, uint64_t id) : waits_(std::move(waits)), id_(id) {}
  // Dropping the handle cancels the wait, so the caller must keep it until the wait fires. After
  // firing, the id is gone from the map and this erases nothing.
  ~Handle() override { cancel(); }
  void cancel() override {
    if (auto waits = waits_.lock()) waits->erase(id_);
  }

 private:
  std::weak_ptr<std::map<uint64_t, Pending>> waits_;
  uint64_t id_;
};

ManualClock::~ManualClock() = default;

Timestamp::Date ManualClock::now() const { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }

std::unique_ptr<ClockWait> ManualClock::wait(std::chrono::nanoseconds delay, WaitKind kind, QObject* context,
                                             std::function<void()> fn) {
  const uint64_t id = nextId_++;
  (*waits_)[id] = Pending{elapsed_ + delay, delay, kind, context, std::move(fn)};
  return std::make_unique<Handle>(waits_, id);
}

void ManualClock::advance(std::chrono::nanoseconds by) {
  const auto target = elapsed_ + by;
  for (;;) {
    auto next = waits_->end();
    for (auto it = waits_->begin(); it != waits_->end(); ++it) {
      // The strict `<` leaves equal due times in id order, so the wait started first runs first.
      if (it->second.due <= target && (next == waits_->end() || it->second.due < next->second.due)) next = it;
    }
    if (next == waits_->end()) break;
    Pending due = std::move(next->second);
    // Taken out before it runs, since the callback may start or cancel waits and change the map;
    // hence also the fresh search each round.
    waits_->erase(next);
    // The time stands at this wait's due moment while its callback runs. With advance(10s), a 3 s
    // wait that starts itself again fires at 3, 6 and 9 s. One that restarts with zero delay would
    // keep the loop from ending.
    elapsed_ = due.due;
    // The QPointer is null once the context object is destroyed; the wait is then dropped unrun,
    // as is one started with a null context.
    if (due.context) due.fn();
  }
  elapsed_ = target;
}

int ManualClock::pending(std::chrono::nanoseconds delay, WaitKind kind) const {
  int count = 0;
  for (const auto& [id, wait] : *waits_) count += wait.delay == delay && wait.kind == kind;
  return count;
}

}  // namespace tarnwick::test
