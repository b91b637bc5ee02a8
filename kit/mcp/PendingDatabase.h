#pragma once
// The helper's database while it comes up. Opening it (and migrating a new
// file) costs a few milliseconds; it runs on a thread of its own from process
// start, while the program loads the rest and reads the client's first
// request. Work that needs the database (the initialize hook's rows) is queued
// behind the opening and runs on that same thread in order; whoever needs its
// effects waits for all of it with settled(), so every answer sees exactly
// what it would have seen had the work run first.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "data/TarnwickDatabase.h"

namespace tarnwick {

class PendingDatabase {
 public:
  // What opening gave: the database, or the sentence every tool call answers
  // with instead.
  struct Outcome {
    std::shared_ptr<TarnwickDatabase> database;
    std::optional<std::string> unavailableMessage;
  };
  // Opens the database and reports (logs) its own failures. Must not throw.
  using Opener = std::function<Outcome()>;
  // Work queued behind the opening; whatever it throws is dropped.
  using Step = std::function<void(const Outcome&)>;

  // Starts `open` on a new thread at once.
  explicit PendingDatabase(Opener open);
  // Already settled: no thread, queued steps run at once on the caller's thread.
  explicit PendingDatabase(Outcome outcome);
  // Waits for the opening and every queued step.
  ~PendingDatabase();
  PendingDatabase(const PendingDatabase&) = delete;
  PendingDatabase& operator=(const PendingDatabase&) = delete;

  // Queues `step` to run after the opening and the steps queued before it.
  // Thread-safe; never blocks on the opening.
  void then(Step step);

  // Blocks until the opening and every step queued so far have run, then
  // returns the outcome. Thread-safe.
  const Outcome& settled();

 private:
  void work(Opener open);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Step> steps_;
  bool idle_ = false;  // opened, and no step queued or running
  bool stopping_ = false;
  Outcome outcome_;
  std::thread thread_;
};

}  // namespace tarnwick
