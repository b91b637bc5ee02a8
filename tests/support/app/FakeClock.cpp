/*
 * Keeps waits in a list and runs them from advance(), on the caller's thread, without sleeping.
 * The clock and the returned handle share an entry: the handle holds it weakly and cancels by
 * emptying its function, and advance() later drops such entries. The mutex covers elapsed_ for
 * now() but not the list, so waits belong on the thread that advances.
 */
#include "support/app/FakeClock.h"

#include <algorithm>

#include <QPointer>

namespace tarnwick::test {

struct FakeClock::Entry {
  uint64_t sequence = 0;
  std::chrono::nanoseconds due{0};
  QPointer<QObject> context;
  bool hasContext = false;
  std::function<void()> fn;
};

class FakeClock::Handle : public ClockWait {
 public:
  explicit Handle(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
  ~Handle() override { cancel(); }
  void cancel() override {
    if (auto entry = entry_.lock()) entry->fn = nullptr;
  }

 private:
  std::weak_ptr<Entry> entry_;
};

FakeClock::FakeClock(Timestamp::Date start) : start_(start) {}
FakeClock::~FakeClock() = default;

Timestamp::Date FakeClock::defaultStart() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1772618400));  // 2026-03-04 10:00 UTC
}

Timestamp::Date FakeClock::now() const {
  std::lock_guard lock(mutex_);
  return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_);
}

std::unique_ptr<ClockWait> FakeClock::wait(std::chrono::nanoseconds delay, WaitKind, QObject* context,
                                           std::function<void()> fn) {
  auto entry = std::make_shared<Entry>();
  entry->sequence = sequence_++;
  // A negative delay is due now, though requested_ keeps it as asked.
  entry->due = elapsed_ + std::max(delay, std::chrono::nanoseconds(0));
  entry->context = context;
  entry->hasContext = context != nullptr;
  entry->fn = std::move(fn);
  entries_.push_back(entry);
  requested_.push_back(delay);
  return std::make_unique<Handle>(entry);
}

void FakeClock::advance(std::chrono::nanoseconds step) {
  const std::chrono::nanoseconds target = elapsed_ + step;
  for (;;) {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->fn; });
    auto next = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
      // Waits due at the same instant run in the order they were made.
      return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    // Searched afresh each round, since callbacks may add or cancel waits. With advance(10s), a
    // wait due at 3 s that asks for 4 s more runs its successor at 7 s, and time ends at 10 s.
    if (next == entries_.end() || (*next)->due > target) break;
    std::shared_ptr<Entry> entry = *next;
    entries_.erase(next);
    {
      std::lock_guard lock(mutex_);
      elapsed_ = std::max(elapsed_, entry->due);
    }
    // A wait whose context was destroyed is dropped unrun; one made without a context still runs.
    if (entry->hasContext && !entry->context) continue;
    // Moved out first, so a callback that cancels its own wait does not destroy the function being
    // run. The lock is already released, letting it call now().
    std::function<void()> run = std::move(entry->fn);
    entry->fn = nullptr;
    run();
  }
  std::lock_guard lock(mutex_);
  elapsed_ = target;
}

int FakeClock::pendingWaits() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->fn != nullptr; }));
}

std::vector<std::chrono::nanoseconds> FakeClock::pendingDelays() const {
  std::vector<std::chrono::nanoseconds> delays;
  for (const auto& entry : entries_) {
    if (entry->fn) delays.push_back(entry->due - elapsed_);
  }
  std::sort(delays.begin(), delays.end());
  return delays;
}

}  // namespace tarnwick::test
