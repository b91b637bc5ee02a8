#include "mcp/TarnwickLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "data/PrivateFiles.h"
#include "data/Timestamp.h"

namespace tarnwick {

namespace fs = std::filesystem;

TarnwickLogger::TarnwickLogger(fs::path fileURL) : fileURL_(std::move(fileURL)) {
  // The log names projects, folders and tasks: the owner's alone, like the
  // database.
  try {
    PrivateFiles::makeFolder(fileURL_.parent_path());
  } catch (...) {
    // An unwritable log folder simply means no log.
  }
  fs::path older = fileURL_;
  older += ".1";
  PrivateFiles::tighten(fileURL_);
  PrivateFiles::tighten(older);
}

void TarnwickLogger::info(std::string_view message) { write("INFO", message); }

void TarnwickLogger::error(std::string_view message) { write("ERROR", message); }

std::string TarnwickLogger::escapeControls(std::string_view message) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(message.size());
  auto escapeCode = [&](unsigned code) {
    out += "\\u00";
    out.push_back(hex[(code >> 4) & 0xF]);
    out.push_back(hex[code & 0xF]);
  };
  for (size_t i = 0; i < message.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(message[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      escapeCode(c);
    } else if (c == 0xC2 && i + 1 < message.size() &&
               static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(message[i + 1]) <= 0x9F) {
      // U+0080..U+009F, the C1 controls, encoded as C2 80..C2 9F.
      escapeCode(static_cast<unsigned char>(message[i + 1]));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int TarnwickLogger::openForAppend() {
  // Append mode creates a missing file too, so a deleted log comes back.
  const int fd = ::open(fileURL_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, PrivateFiles::fileMode);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) <= maxBytes) return fd;
  ::close(fd);
  std::error_code ec;
  fs::path older = fileURL_;
  older += ".1";
  fs::remove(older, ec);
  fs::rename(fileURL_, older, ec);
  return ::open(fileURL_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, PrivateFiles::fileMode);
}

void TarnwickLogger::write(std::string_view level, std::string_view message) {
  try {
    std::lock_guard guard(lock_);
    std::string line = Timestamp::now();
    line += " [";
    line += level;
    line += "] ";
    line += escapeControls(message);
    line += '\n';
    // One write of the whole line: lines of helpers logging at once never
    // interleave.
    const int fd = openForAppend();
    if (fd >= 0) {
      [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  } catch (...) {
    // Logging never fails its caller.
  }
}

}  // namespace tarnwick
