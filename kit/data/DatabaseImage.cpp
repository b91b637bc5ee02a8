#include "data/DatabaseImage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "data/DatabaseFiles.h"
#include "data/Identifiers.h"
#include "data/PrivateFiles.h"
#include "data/Timestamp.h"

namespace fs = std::filesystem;

namespace tarnwick {

namespace {

// Writes `pieces` in order, in one call where the kernel takes them all.
bool writeAll(int fd, std::vector<iovec> pieces) {
  std::size_t next = 0;
  while (next < pieces.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(pieces.size() - next, IOV_MAX));
    ssize_t n = ::writev(fd, pieces.data() + next, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    while (n > 0 && next < pieces.size()) {
      const auto taken = std::min<std::size_t>(static_cast<std::size_t>(n), pieces[next].iov_len);
      pieces[next].iov_base = static_cast<char*>(pieces[next].iov_base) + taken;
      pieces[next].iov_len -= taken;
      n -= static_cast<ssize_t>(taken);
      if (pieces[next].iov_len == 0) ++next;
    }
  }
  return true;
}

}  // namespace

template <class Piece>
bool DatabaseImage::forEachPiece(const std::string& timestamp, Piece&& piece) const {
  std::size_t at = 0;
  for (std::size_t offset : timestampOffsets_) {
    if (offset < at || offset + timestamp.size() > bytes_.size()) return false;
    at = offset + timestamp.size();
  }
  at = 0;
  for (std::size_t offset : timestampOffsets_) {
    if (offset > at) piece(bytes_.data() + at, offset - at);
    piece(timestamp.data(), timestamp.size());
    at = offset + timestamp.size();
  }
  if (at < bytes_.size()) piece(bytes_.data() + at, bytes_.size() - at);
  return true;
}

std::string DatabaseImage::stamped(const std::string& timestamp) const {
  std::string contents;
  contents.reserve(bytes_.size());
  const bool fits = forEachPiece(timestamp, [&](const void* data, std::size_t size) {
    contents.append(static_cast<const char*>(data), size);
  });
  if (!fits) throw std::invalid_argument("a timestamp offset does not fit the database image");
  return contents;
}

bool DatabaseImage::placeAt(const fs::path& file) const {
  try {
    // A WAL or rollback journal without its database is what a deleted
    // database leaves behind. SQLite drops it when it creates the file itself
    // (an empty file has nothing to replay it onto); a file made from the
    // image would take it for its own and replay stale pages. Such a folder
    // gets its database the usual way.
    for (const char* suffix : {"", "-wal", "-journal"}) {
      std::error_code ec;
      if (fs::exists(companionFile(file, suffix), ec) || ec) return false;
    }
    // The image is written straight from where it lies, the timestamps in
    // between: copying it first cost a page fault for every page of the copy.
    const std::string timestamp = Timestamp::now();
    std::vector<iovec> pieces;
    const bool fits = forEachPiece(timestamp, [&](const void* data, std::size_t size) {
      pieces.push_back({const_cast<void*>(data), size});
    });
    if (!fits) return false;
    // Written and synced under a name of its own first, so that the database's
    // name only ever shows a complete file, whatever happens meanwhile.
    const fs::path partial =
        file.parent_path() / ("." + file.filename().string() + "-" + Identifiers::make() + ".partial");
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PrivateFiles::fileMode);
    if (fd < 0) return false;
    bool written = writeAll(fd, std::move(pieces)) && ::fdatasync(fd) == 0;
    written = ::close(fd) == 0 && written;
    // link() never replaces: when another process created the database since
    // the check above, it fails with EEXIST and that database is the one used.
    // The folder is not synced here: SQLite syncs it when it creates the WAL,
    // before the first commit, so no write is ever answered while the new
    // name could still be lost; and should a power cut take the name before
    // that, the next start simply makes the file again.
    const bool placed = written && ::link(partial.c_str(), file.c_str()) == 0;
    ::unlink(partial.c_str());
    return placed;
  } catch (...) {
    return false;
  }
}

}  // namespace tarnwick
