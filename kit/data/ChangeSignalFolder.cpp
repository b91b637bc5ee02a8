#include "data/ChangeSignalFolder.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnwick::ChangeSignalFolder {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

struct Chain {
  std::string base;                 // trusted as it is (the user's runtime folder, or /tmp)
  std::vector<std::string> owned;   // folders that must be ours, in order
};

// 64-bit FNV-1a, as 16 hexadecimal digits: the same in every process and
// build, unlike std::hash.
std::string hashText(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = digits[hash & 0xF];
  return hex;
}

// Whether every socket an observer may bind in the chain's folder has a path
// the kernel accepts.
bool socketsFit(const Chain& chain) {
  std::size_t length = chain.base.size();
  for (const auto& component : chain.owned) length += 1 + component.size();
  return length + 1 + maximumSocketNameLength <= maximumSocketPathLength();
}

Chain chainFor(std::string_view name, const char* xdgRuntimeDirectory, uid_t uid) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
    throw std::invalid_argument("bad signal name");
  }
  const std::string user = "tarnwick-" + std::to_string(uid);
  if (xdgRuntimeDirectory == nullptr || xdgRuntimeDirectory[0] != '/') {
    return {"/tmp", {user, "notify", std::string(name)}};
  }
  Chain chain{xdgRuntimeDirectory, {"tarnwick", "notify", std::string(name)}};
  if (socketsFit(chain)) return chain;
  // A socket path the kernel refused would leave live updates to the poll.
  return {"/tmp", {user, "notify", std::string(name) + "-" + hashText(xdgRuntimeDirectory)}};
}

// Opens `component` below `parent` without following a symbolic link and
// checks that it is a folder of ours, closed to everybody else.
int openOwnedFolder(int parent, const std::string& component, bool create) {
  if (create && ::mkdirat(parent, component.c_str(), 0700) != 0 && errno != EEXIST) {
    fail(errno, "cannot create " + component);
  }
  int fd = ::openat(parent, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail(errno, "cannot open " + component);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    fail(error, "cannot inspect " + component);
  }
  if (info.st_uid != ::geteuid()) {
    ::close(fd);
    fail(EPERM, component + " belongs to another user");
  }
  if ((info.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0) {
    int error = errno;
    ::close(fd);
    fail(error, "cannot restrict " + component);
  }
  return fd;
}

}  // namespace

std::filesystem::path location(std::string_view name, const char* xdgRuntimeDirectory, uid_t uid) {
  Chain chain = chainFor(name, xdgRuntimeDirectory, uid);
  std::filesystem::path path = chain.base;
  for (const auto& component : chain.owned) path /= component;
  return path;
}

std::filesystem::path location(std::string_view name) {
  return location(name, std::getenv("XDG_RUNTIME_DIR"), ::geteuid());
}

int open(std::string_view name, bool create) {
  Chain chain = chainFor(name, std::getenv("XDG_RUNTIME_DIR"), ::geteuid());
  int fd = ::open(chain.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail(errno, "cannot open " + chain.base);
  for (const auto& component : chain.owned) {
    int next = -1;
    try {
      next = openOwnedFolder(fd, component, create);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    fd = next;
  }
  return fd;
}

std::size_t maximumSocketPathLength() { return sizeof(sockaddr_un::sun_path) - 1; }

}  // namespace tarnwick::ChangeSignalFolder
