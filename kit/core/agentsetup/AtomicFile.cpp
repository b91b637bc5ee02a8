#include "core/agentsetup/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tarnwick::AtomicFile {

namespace {

[[noreturn]] void fail(const char* what, const fs::path& file, int error) {
  throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

std::string randomSuffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 10; ++i) s += alphabet[generator() % (sizeof alphabet - 1)];
  return s;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes `bytes` over the file itself, through a descriptor opened without
// creating anything: every name of a hard-linked file sees the change, and the
// file keeps its owner, group and mode. Not atomic; the caller keeps a backup.
void writeInPlace(const fs::path& real, std::string_view bytes) {
  int fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) fail("cannot open file", real, errno);
  int error = 0;
  if (!writeAll(fd, bytes)) error = errno;
  if (!error && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (error) fail("cannot write file", real, error);
}

}  // namespace

std::optional<std::string> read(const fs::path& file) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer for ever.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot open file", file, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    fail("cannot read file", file, error);
  }
  auto refuse = [&](const char* what, std::errc error) {
    ::close(fd);
    throw UnsuitableFile(what, file, std::make_error_code(error));
  };
  if (!S_ISREG(info.st_mode)) refuse("not a regular file", std::errc::invalid_argument);
  if (static_cast<uint64_t>(info.st_size) > maxReadBytes) refuse("file too large", std::errc::file_too_large);
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
      // The file may grow while it is read.
      if (text.size() > maxReadBytes) refuse("file too large", std::errc::file_too_large);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      int error = errno;
      ::close(fd);
      fail("cannot read file", file, error);
    }
  }
  ::close(fd);
  return text;
}

fs::path followLinks(const fs::path& file) {
  fs::path current = file;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(current, ec))) return current;
    fs::path target = fs::read_symlink(current);
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  fail("too many levels of symbolic links", file, ELOOP);
}

void write(const fs::path& file, std::string_view bytes, mode_t newFileMode) {
  const fs::path real = followLinks(file);
  const fs::path folder = real.parent_path().empty() ? fs::path(".") : real.parent_path();

  struct stat existing {};
  const bool exists = ::stat(real.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) fail("not a regular file", real, EISDIR);
  // A renamed-in copy would leave the other names of a hard-linked file
  // (a dotfiles checkout, say) holding the old bytes.
  if (exists && existing.st_nlink > 1) return writeInPlace(real, bytes);

  // The temporary file holds the same secrets as the real one, so it is never
  // more readable than the file it replaces.
  const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode;
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = folder / ("." + real.filename().string() + ".tarnwick-" + randomSuffix());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : mode);
    if (fd < 0 && errno != EEXIST) fail("cannot create temporary file", temporary, errno);
  }
  if (fd < 0) fail("cannot create temporary file", temporary, EEXIST);

  int error = 0;
  if (exists) {
    // The replacement is the same person's file: run as root, or by a member
    // of the file's group, a plain rename would hand it to us.
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
      error = errno;
    } else if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
               ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
      // Not ours to give away: write the file itself, which keeps both.
      ::close(fd);
      ::unlink(temporary.c_str());
      return writeInPlace(real, bytes);
    }
    // After the change of owner, which clears set-id bits.
    if (!error && ::fchmod(fd, mode) != 0) error = errno;
  }
  if (!error && !writeAll(fd, bytes)) error = errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), real.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    fail("cannot write file", real, error);
  }
}

}  // namespace tarnwick::AtomicFile
