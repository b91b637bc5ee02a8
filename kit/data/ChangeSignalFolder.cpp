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

// Whether every socket of at most `longestName` characters in the chain's
// folder has a path the kernel accepts.
bool socketsFit(const Chain& chain, std::size_t longestName) {
  std::size_t length = chain.base.size();
  for (const auto& component : chain.owned) length += 1 + component.size();
  return length + 1 + longestName <= maximumSocketPathLength();
}

void checkFolderComponent(std::string_view component) {
  if (component.empty() || component == "." || component == ".." || component.find('/') != std::string_view::npos) {
    throw std::invalid_argument("bad folder name");
  }
}

// `below` are the folders under "tarnwick" (runtime folder) or
// "tarnwick-<uid>" (/tmp); the last one takes the runtime folder's hash
// when the runtime folder's form would not fit.
Chain chainBelow(std::vector<std::string> below, std::size_t longestName, const char* xdgRuntimeDirectory,
                 uid_t uid) {
  for (const auto& component : below) checkFolderComponent(component);
  const std::string user = "tarnwick-" + std::to_string(uid);
  std::vector<std::string> owned{user};
  if (xdgRuntimeDirectory == nullptr || xdgRuntimeDirectory[0] != '/') {
    owned.insert(owned.end(), below.begin(), below.end());
    return {"/tmp", owned};
  }
  Chain chain{xdgRuntimeDirectory, {"tarnwick"}};
  chain.owned.insert(chain.owned.end(), below.begin(), below.end());
  if (socketsFit(chain, longestName)) return chain;
  // A socket path the kernel refused would leave live updates to the poll
  // and the application without its single-instance guard.
  below.back() += "-" + hashText(xdgRuntimeDirectory);
  owned.insert(owned.end(), below.begin(), below.end());
  return {"/tmp", owned};
}

Chain chainFor(std::string_view name, const char* xdgRuntimeDirectory, uid_t uid) {
  return chainBelow({"notify", std::string(name)}, maximumSocketNameLength, xdgRuntimeDirectory, uid);
}

std::filesystem::path folderPathOf(const Chain& chain) {
  std::filesystem::path path = chain.base;
  for (const auto& component : chain.owned) path /= component;
  return path;
}

int openChain(const Chain& chain, bool create);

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
  return folderPathOf(chainFor(name, xdgRuntimeDirectory, uid));
}

std::filesystem::path privateLocation(std::string_view purpose, std::size_t longestName,
                                      const char* xdgRuntimeDirectory, uid_t uid) {
  return folderPathOf(chainBelow({std::string(purpose)}, longestName, xdgRuntimeDirectory, uid));
}

int openPrivate(std::string_view purpose, std::size_t longestName, const char* xdgRuntimeDirectory, bool create) {
  return openChain(chainBelow({std::string(purpose)}, longestName, xdgRuntimeDirectory, ::geteuid()), create);
}

std::filesystem::path location(std::string_view name) {
  return location(name, std::getenv("XDG_RUNTIME_DIR"), ::geteuid());
}

int open(std::string_view name, bool create) {
  return openChain(chainFor(name, std::getenv("XDG_RUNTIME_DIR"), ::geteuid()), create);
}

namespace {

int openChain(const Chain& chain, bool create) {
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

}  // namespace

std::size_t maximumSocketPathLength() { return sizeof(sockaddr_un::sun_path) - 1; }

}  // namespace tarnwick::ChangeSignalFolder
