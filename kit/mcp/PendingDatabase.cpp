#include "mcp/PendingDatabase.h"

#include <utility>

namespace tarnwick {

PendingDatabase::PendingDatabase(Opener open) {
  std::promise<Outcome> promise;
  outcome_ = promise.get_future().share();
  // The waiters wake as soon as the outcome is set, not when the thread has
  // wound down.
  thread_ = std::thread([promise = std::move(promise), open = std::move(open)]() mutable {
    promise.set_value(open());
  });
}

PendingDatabase::PendingDatabase(Outcome outcome) {
  std::promise<Outcome> promise;
  outcome_ = promise.get_future().share();
  promise.set_value(std::move(outcome));
}

PendingDatabase::~PendingDatabase() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tarnwick
