#include "mcp/PendingDatabase.h"

#include <utility>

namespace tarnwick {

PendingDatabase::PendingDatabase(Opener open) : thread_([this, open = std::move(open)]() mutable { work(std::move(open)); }) {}

PendingDatabase::PendingDatabase(Outcome outcome) : idle_(true), outcome_(std::move(outcome)) {}

PendingDatabase::~PendingDatabase() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PendingDatabase::then(Step step) {
  if (!thread_.joinable()) {
    try {
      step(outcome_);
    } catch (...) {
    }
    return;
  }
  {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
    idle_ = false;
  }
  changed_.notify_all();
}

const PendingDatabase::Outcome& PendingDatabase::settled() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return idle_; });
  return outcome_;
}

void PendingDatabase::work(Opener open) {
  Outcome outcome = open();
  std::unique_lock lock(mutex_);
  outcome_ = std::move(outcome);
  for (;;) {
    if (steps_.empty()) {
      idle_ = true;
      changed_.notify_all();
      // Stop only once nothing is left: the session a client asked for is
      // recorded even when it hangs up straight after initialize.
      if (stopping_) return;
      changed_.wait(lock, [this] { return stopping_ || !steps_.empty(); });
      continue;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    lock.unlock();
    try {
      step(outcome_);
    } catch (...) {
    }
    lock.lock();
  }
}

}  // namespace tarnwick
