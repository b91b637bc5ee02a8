#include "support/app/ManualClock.h"

#include <QPointer>

namespace tarnwick::test {

struct ManualClock::Entry {
  QPointer<QObject> context;
  std::function<void()> fn;
  bool cancelled = false;
};

namespace {

class ManualWait : public ClockWait {
 public:
  explicit ManualWait(std::weak_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
  ~ManualWait() override { cancel(); }
  void cancel() override {
    if (auto flag = cancelled_.lock()) *flag = true;
  }

 private:
  std::weak_ptr<bool> cancelled_;
};

}  // namespace

ManualClock::ManualClock(Timestamp::Date start) : now_(start) {}

std::unique_ptr<ClockWait> ManualClock::wait(std::chrono::nanoseconds delay, WaitKind, QObject* context,
                                             std::function<void()> fn) {
  auto entry = std::make_shared<Entry>();
  entry->context = context;
  entry->fn = std::move(fn);
  const auto due = now_ + std::chrono::duration_cast<Timestamp::Date::duration>(std::max(delay, {}));
  waits_.emplace(due, entry);
  // The handle flips the entry's flag through an aliasing pointer.
  return std::make_unique<ManualWait>(std::shared_ptr<bool>(entry, &entry->cancelled));
}

void ManualClock::advance(std::chrono::nanoseconds step) {
  const auto end = now_ + std::chrono::duration_cast<Timestamp::Date::duration>(step);
  while (!waits_.empty() && waits_.begin()->first <= end) {
    auto [due, entry] = *waits_.begin();
    waits_.erase(waits_.begin());
    now_ = std::max(now_, due);
    if (entry->cancelled || !entry->context) continue;
    std::function<void()> fn = entry->fn;
    fn();
  }
  now_ = end;
}

int ManualClock::pending() const {
  int count = 0;
  for (const auto& [due, entry] : waits_) count += (!entry->cancelled && entry->context) ? 1 : 0;
  return count;
}

}  // namespace tarnwick::test
