#pragma once
// The helper's database while it comes up. Opening it (and migrating a new
// file) costs a few milliseconds; it runs on a thread of its own from process
// start, while the program loads the rest and reads the client's first
// request. Whoever needs the database waits for the opening with opened().

#include <functional>
#include <future>
#include <memory>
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

  // Starts `open` on a new thread at once.
  explicit PendingDatabase(Opener open);
  // Already opened (or failed): no thread.
  explicit PendingDatabase(Outcome outcome);
  // Waits for the opening.
  ~PendingDatabase();
  PendingDatabase(const PendingDatabase&) = delete;
  PendingDatabase& operator=(const PendingDatabase&) = delete;

  // Blocks until the opening has finished, then returns its outcome.
  // Thread-safe.
  const Outcome& opened() const { return outcome_.get(); }

 private:
  std::shared_future<Outcome> outcome_;
  std::thread thread_;
};

}  // namespace tarnwick
