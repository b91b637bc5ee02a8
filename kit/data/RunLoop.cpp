/*
 * Queues blocks from any thread and runs them on the thread that built the loop. The queue is
 * owned jointly by the loop and its dispatchers, so a late post still finds a valid mutex.
 * Destroying the loop closes the queue and discards what is waiting.
 */
#include "data/RunLoop.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace tarnwick {

struct RunLoop::Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> blocks;
  bool closed = false;

  void push(std::function<void()> block) {
    {
      std::lock_guard lock(mutex);
      if (closed) return;
      blocks.push_back(std::move(block));
    }
    changed.notify_one();
  }
};

RunLoop::RunLoop() : queue_(std::make_shared<Queue>()), thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
  std::lock_guard lock(queue_->mutex);
  queue_->closed = true;
  queue_->blocks.clear();
}

void RunLoop::post(std::function<void()> block) { queue_->push(std::move(block)); }

MainQueueDispatcher RunLoop::dispatcher() const {
  return [queue = queue_](std::function<void()> block) { queue->push(std::move(block)); };
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  if (!isLoopThread()) throw std::logic_error("RunLoop run from a thread that does not own it");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    std::function<void()> block;
    {
      std::unique_lock lock(queue_->mutex);
      // Fails only if the queue is still empty at the deadline. Blocks already queued run even
      // after it, so a timeout of 0 still drains them unless done() turns true first.
      if (!queue_->changed.wait_until(lock, deadline, [&] { return !queue_->blocks.empty(); })) {
        return done();
      }
      block = std::move(queue_->blocks.front());
      queue_->blocks.pop_front();
    }
    // Runs with the mutex released, so a block can post another without deadlock.
    block();
  }
}

void RunLoop::runFor(std::chrono::milliseconds duration) {
  runUntil([] { return false; }, duration);
}

}  // namespace tarnwick
