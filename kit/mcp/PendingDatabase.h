#pragma once
// The helper's database while it comes up. Opening it (and migrating a new
// file) is the longest part of a helper's start; the serving thread runs it
// while the connection's reader thread already reads the client's first
// requests. Whoever needs the database waits for the opening with opened().

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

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

  // Not opened yet: opened() waits for open().
  PendingDatabase();
  PendingDatabase(const PendingDatabase&) = delete;
  PendingDatabase& operator=(const PendingDatabase&) = delete;

  // Runs `opener` on the calling thread and hands its outcome to whoever
  // waits. Call once, on a pending database.
  void open(const Opener& opener);

  // Blocks until the opening has finished, then returns its outcome.
  // Thread-safe.
  const Outcome& opened() const { return outcome_.get(); }

 private:
  std::promise<Outcome> promise_;
  std::shared_future<Outcome> outcome_;
};

}  // namespace tarnwick
