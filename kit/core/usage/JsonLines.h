#pragma once
// Reading JSON-lines text one line at a time with simdjson's on-demand parser,
// straight out of a large buffer. simdjson wants SIMDJSON_PADDING readable
// bytes past a document's end: inside a buffer the following lines serve, and
// only lines close to the buffer's end are copied. A line that is not valid
// UTF-8 is re-read with each bad sequence replaced by U+FFFD.

#include <cstring>
#include <string>
#include <string_view>

#include <simdjson.h>

namespace tarnwick::JsonLines {

// Calls fn(const char* begin, size_t length, size_t capacity) for every
// non-empty line of data (split at line feeds), where capacity is how many
// bytes are readable from begin.
template <class F>
void forEachLine(std::string_view data, F&& fn) {
  const char* cursor = data.data();
  const char* end = data.data() + data.size();
  while (cursor < end) {
    const char* newline = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
    const char* lineEnd = newline ? newline : end;
    size_t length = static_cast<size_t>(lineEnd - cursor);
    if (length > 0) fn(cursor, length, static_cast<size_t>(end - cursor));
    cursor = lineEnd + 1;
  }
}

// Bytes as UTF-8 with each maximal ill-formed sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

// One on-demand parser with its scratch buffers. A document (and every string
// read from it) stays valid until the next call to iterate().
class Reader {
 public:
  // Starts one line. Any error means the line is not JSON worth reading.
  simdjson::error_code iterate(const char* begin, size_t length, size_t capacity,
                               simdjson::ondemand::document& document);

 private:
  simdjson::ondemand::parser parser_;
  std::string scratch_;
};

}  // namespace tarnwick::JsonLines
