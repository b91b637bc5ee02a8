#pragma once
// A minimal main queue for programs without a GUI event loop: blocks posted
// from any thread run, one at a time and in order, on the thread that runs
// the loop.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "data/MainQueueDispatcher.h"

namespace tarnwick {

class RunLoop {
 public:
  // The constructing thread becomes the loop's thread: only it may run the loop.
  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Queues a block; thread-safe, never waits.
  void post(std::function<void()> block);

  // A dispatcher that posts to this loop. Blocks posted through it after the
  // loop is gone are dropped, so it may safely outlive the loop.
  MainQueueDispatcher dispatcher() const;

  // Runs queued blocks until `done()` is true (checked after each block and
  // at the start) or `timeout` has passed; returns the last value of done().
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  // Runs queued blocks for `duration`.
  void runFor(std::chrono::milliseconds duration);

  // True on the thread that owns the loop.
  bool isLoopThread() const { return std::this_thread::get_id() == thread_; }

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  std::thread::id thread_;
};

}  // namespace tarnwick
