#include "data/DatabaseChangeNotifier.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "data/ChangeSignalFolder.h"

namespace tarnwick::DatabaseChangeNotifier {

namespace {

bool isSocketName(const char* name) {
  std::string_view text(name);
  constexpr std::string_view suffix = ".sock";
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Sends the empty datagram; false when nobody listens on the socket any more.
bool signalSocket(int sender, const std::string& path) {
  if (path.size() > ChangeSignalFolder::maximumSocketPathLength()) return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  for (;;) {
    ssize_t sent = ::sendto(sender, "", 0, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                            sizeof address);
    if (sent >= 0) return true;
    if (errno == EINTR) continue;
    // EAGAIN: the observer's queue is full, so it has signals waiting anyway.
    return errno != ECONNREFUSED;
  }
}

}  // namespace

void postChange() noexcept {
  try {
    const std::string base = ChangeSignalFolder::location(darwinName).string() + "/";
    // Nobody has ever observed: the usual case for a helper started without
    // the app. Looked up first because open() reports it by throwing, and a
    // process's first exception costs a good part of a millisecond.
    struct stat info {};
    if (::stat(base.c_str(), &info) != 0 && errno == ENOENT) return;
    int folder = -1;
    try {
      folder = ChangeSignalFolder::open(darwinName, false);
    } catch (...) {
      return;  // no folder (nobody has ever observed) or one we must not use
    }
    int listing = ::dup(folder);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
      if (listing >= 0) ::close(listing);
      ::close(folder);
      return;
    }
    int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sender >= 0) {
      while (dirent* entry = ::readdir(entries)) {
        if (!isSocketName(entry->d_name)) continue;
        if (!signalSocket(sender, base + entry->d_name)) ::unlinkat(folder, entry->d_name, 0);
      }
      ::close(sender);
    }
    ::closedir(entries);
    ::close(folder);
  } catch (...) {
    // Posting is best effort by contract: the poll loop catches anything missed.
  }
}

}  // namespace tarnwick::DatabaseChangeNotifier
