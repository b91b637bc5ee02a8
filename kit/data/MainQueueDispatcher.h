#pragma once
// How code off the main thread hands work to the main thread. The app binds it
// to its GUI thread; tests and command-line programs use a RunLoop.

#include <functional>

namespace tarnwick {

// Queues `block` to run later on the main thread, in the order queued. Must
// return without waiting for the block and be callable from any thread.
using MainQueueDispatcher = std::function<void(std::function<void()> block)>;

}  // namespace tarnwick
