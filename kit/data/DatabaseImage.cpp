#include "data/DatabaseImage.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "data/Identifiers.h"
#include "data/Timestamp.h"

namespace fs = std::filesystem;

namespace tarnwick {

namespace {

fs::path withSuffix(const fs::path& file, const char* suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

bool writeAll(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DatabaseImage::stamped(const std::string& timestamp) const {
  std::string contents(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
  for (std::size_t offset : timestampOffsets_) {
    if (offset + timestamp.size() <= contents.size()) contents.replace(offset, timestamp.size(), timestamp);
  }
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
      if (fs::exists(withSuffix(file, suffix), ec) || ec) return false;
    }
    const std::string contents = stamped(Timestamp::now());
    // Written and synced under a name of its own first, so that the database's
    // name only ever shows a complete file, whatever happens meanwhile.
    const fs::path partial =
        file.parent_path() / ("." + file.filename().string() + "-" + Identifiers::make() + ".partial");
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = writeAll(fd, contents) && ::fdatasync(fd) == 0;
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
