#pragma once
// Reading JSON-lines text one line at a time with simdjson's on-demand parser,
// straight out of a large buffer. simdjson wants SIMDJSON_PADDING readable
// bytes past a document's end: inside a buffer the following lines serve, and
// only lines close to the buffer's end are copied. A line that is not valid
// UTF-8 is re-read with each bad sequence replaced by U+FFFD; an escaped lone
// UTF-16 surrogate (half of an emoji cut by a JavaScript writer) is read as
// U+FFFD too, as JavaScript and Python readers do.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "core/JsonSurrogates.h"

namespace tarnwick::JsonLines {

// Calls fn(const char* begin, size_t length, size_t capacity) for every
// non-empty line of data (split at line feeds), where capacity is how many
// bytes are readable from begin: up to readableEnd when given (a buffer with
// room after the data), else up to the data's end.
template <class F>
void forEachLine(std::string_view data, F&& fn, const char* readableEnd = nullptr) {
  const char* cursor = data.data();
  const char* end = data.data() + data.size();
  if (!readableEnd) readableEnd = end;
  while (cursor < end) {
    const char* newline = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
    const char* lineEnd = newline ? newline : end;
    size_t length = static_cast<size_t>(lineEnd - cursor);
    if (length > 0) fn(cursor, length, static_cast<size_t>(readableEnd - cursor));
    cursor = lineEnd + 1;
  }
}

// Reads an open file to its end in pieces through buffer (kept between calls,
// so a scan of many files allocates once; grown for a line longer than it) and
// calls fn as forEachLine does for every line, the last one with or without a
// line feed. Memory stays at the buffer's size whatever the file's. False when
// a read fails; lines before the failure have been handed over by then.
template <class F>
bool forEachLineOfFile(int fd, std::string& buffer, F&& fn) {
  // A megabyte holds hundreds of lines; a larger buffer only costs more to
  // fill with zeros and fault in for every reader thread of every scan.
  constexpr size_t piece = size_t{1} << 20;
  constexpr size_t padding = simdjson::SIMDJSON_PADDING;
  if (buffer.size() < piece + padding) buffer.resize(piece + padding);
  size_t filled = 0;
  for (;;) {
    size_t room = buffer.size() - padding - filled;
    if (room == 0) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    ssize_t got = ::read(fd, buffer.data() + filled, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const char* readableEnd = buffer.data() + buffer.size();
    if (got == 0) {
      forEachLine(std::string_view(buffer.data(), filled), fn, readableEnd);
      return true;
    }
    filled += static_cast<size_t>(got);
    const void* lastNewline = ::memrchr(buffer.data(), '\n', filled);
    if (!lastNewline) continue;
    size_t complete = static_cast<size_t>(static_cast<const char*>(lastNewline) - buffer.data()) + 1;
    forEachLine(std::string_view(buffer.data(), complete), fn, readableEnd);
    std::memmove(buffer.data(), buffer.data() + complete, filled - complete);
    filled -= complete;
  }
}

// True when `text` is one JSON value with optional white space around it, by
// the grammar alone: numbers of any size pass, UTF-8 is not checked. Sets
// *loneSurrogate, when given, if a string holds an escaped lone surrogate.
bool isJsonSyntax(std::string_view text, bool* loneSurrogate = nullptr);

// Rewrites every \uXXXX escape of a lone UTF-16 surrogate in JSON text to
// \ufffd, in place; see JsonSurrogates.
using JsonSurrogates::replaceLoneSurrogates;

// One on-demand parser with its scratch buffers. A document (and every string
// read from it) stays valid until the next call to iterate().
class Reader {
 public:
  // Starts one line. Any error means the line is not JSON worth reading.
  // The whole line is validated first: the on-demand parser checks only what
  // is read, and a line like {"input_tokens":01} must not count.
  simdjson::error_code iterate(const char* begin, size_t length, size_t capacity,
                               simdjson::ondemand::document& document);

 private:
  simdjson::ondemand::parser parser_;
  std::string scratch_;
};

}  // namespace tarnwick::JsonLines
