#pragma once
// Receives the database change signal (DatabaseChangeNotifier) from every
// process of this user, its own included, and runs a handler on the main
// thread for each signal. The object is the registration: it listens from the
// end of its constructor until its destructor.

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "data/MainQueueDispatcher.h"

namespace tarnwick {

class DatabaseChangeObserver {
 public:
  // Binds a socket "<pid>-<n>.sock" in the signal's folder (made when
  // missing) and starts a receiver thread. Each signal that arrives queues one
  // call of `handler` through `mainQueue`; nothing is merged. Throws
  // std::system_error when the folder is unsafe or the socket cannot be made,
  // std::invalid_argument when the handler or the main queue is empty.
  DatabaseChangeObserver(std::function<void()> handler, MainQueueDispatcher mainQueue);

  // Stops listening, closes and removes the socket, and returns only when no
  // handler call is running on another thread; no handler call starts after
  // that, including calls already queued on the main queue. May be called
  // from inside the handler.
  ~DatabaseChangeObserver();

  DatabaseChangeObserver(const DatabaseChangeObserver&) = delete;
  DatabaseChangeObserver& operator=(const DatabaseChangeObserver&) = delete;

  // The observer's socket file.
  const std::filesystem::path& socketPath() const { return socketPath_; }

 private:
  struct Delivery;
  void receive();

  std::shared_ptr<Delivery> delivery_;
  MainQueueDispatcher mainQueue_;
  std::filesystem::path socketPath_;
  int socket_ = -1;
  int wake_ = -1;
  std::thread receiver_;
};

}  // namespace tarnwick
