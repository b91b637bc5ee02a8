/*
 * Turns each datagram that reaches the observer's own socket into one queued handler call. The
 * constructor binds the socket and starts a thread in receive(), which polls the socket and an
 * eventfd and passes blocks to the main queue. Each block shares ownership of the Delivery, whose
 * mutex guards the open flag and the list of running threads. The destructor wakes and joins the
 * thread first, then closes that gate, so blocks still queued do nothing.
 */
#include "data/DatabaseChangeObserver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "data/ChangeSignalFolder.h"
#include "data/DatabaseChangeNotifier.h"

namespace tarnwick {

// The handler and the gate that keeps it from running after the observer is
// gone. Queued blocks hold this, never the observer itself.
struct DatabaseChangeObserver::Delivery {
  std::function<void()> handler;
  std::mutex mutex;
  std::condition_variable finished;
  bool open = true;
  std::vector<std::thread::id> running;

  void run() {
    {
      std::lock_guard lock(mutex);
      if (!open) return;
      running.push_back(std::this_thread::get_id());
    }
    // Takes this thread's id off the list even when the handler throws; otherwise close() would
    // wait forever. Only one entry goes, so a nested run on the same thread keeps its own.
    struct Done {
      Delivery& delivery;
      ~Done() {
        std::lock_guard lock(delivery.mutex);
        auto& ids = delivery.running;
        ids.erase(std::find(ids.begin(), ids.end(), std::this_thread::get_id()));
        delivery.finished.notify_all();
      }
    } done{*this};
    // Called with the mutex released, so a handler that destroys the observer can lock it in
    // close().
    handler();
  }

  void close() {
    std::unique_lock lock(mutex);
    open = false;
    const auto self = std::this_thread::get_id();
    // The caller's own entries don't count: with running = {A}, a close() on B waits until A is
    // done, while one on A, inside the handler, returns at once instead of deadlocking.
    finished.wait(lock, [&] {
      return std::all_of(running.begin(), running.end(), [&](auto id) { return id == self; });
    });
  }
};

namespace {

std::atomic<unsigned long> nextObserverNumber{1};

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

DatabaseChangeObserver::DatabaseChangeObserver(std::function<void()> handler, MainQueueDispatcher mainQueue)
    : delivery_(std::make_shared<Delivery>()), mainQueue_(std::move(mainQueue)) {
  if (!handler || !mainQueue_) throw std::invalid_argument("DatabaseChangeObserver needs a handler and a main queue");
  delivery_->handler = std::move(handler);
  const auto name = DatabaseChangeNotifier::darwinName;
  const int folder = ChangeSignalFolder::open(name, true);
  const std::string fileName =
      std::to_string(::getpid()) + "-" + std::to_string(nextObserverNumber.fetch_add(1)) + ".sock";
  socketPath_ = ChangeSignalFolder::location(name) / fileName;
  const std::string path = socketPath_.string();
  try {
    if (path.size() > ChangeSignalFolder::maximumSocketPathLength()) fail(ENAMETOOLONG, path);
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) fail(errno, "socket");
    // A file of this name can only be left over from a dead process that
    // had our process id.
    ::unlinkat(folder, fileName.c_str(), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fail(errno, "bind " + path);
    ::fchmodat(folder, fileName.c_str(), 0600, 0);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) fail(errno, "eventfd");
    // Started last, once both descriptors it polls exist; no later step throws, so the catch block
    // never meets a running thread.
    receiver_ = std::thread([this] { receive(); });
  } catch (...) {
    if (socket_ >= 0) {
      ::close(socket_);
      ::unlinkat(folder, fileName.c_str(), 0);
    }
    if (wake_ >= 0) ::close(wake_);
    ::close(folder);
    throw;
  }
  ::close(folder);
}

DatabaseChangeObserver::~DatabaseChangeObserver() {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
  // The receiver uses both descriptors and mainQueue_, so it must have ended before they go.
  if (receiver_.joinable()) receiver_.join();
  ::close(socket_);
  ::unlink(socketPath_.c_str());
  ::close(wake_);
  delivery_->close();
}

void DatabaseChangeObserver::receive() {
  pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the socket, so shutdown wins over signals still waiting.
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    char byte;
    // An empty datagram gives 0, which counts as a signal; only -1, as when the queue is drained,
    // ends the loop.
    while (::recv(socket_, &byte, sizeof byte, MSG_DONTWAIT) >= 0) {
      mainQueue_([delivery = delivery_] { delivery->run(); });
    }
  }
}

}  // namespace tarnwick
