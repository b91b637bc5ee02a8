#include "core/JsonSurrogates.h"

#include <cstring>

namespace tarnwick::JsonSurrogates {

namespace {

// Where the first escape of a lone surrogate starts in `text`, from `from`
// on, or npos. Only backslashes are looked at, found with memchr.
std::size_t findLoneSurrogate(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size();) {
    const void* found = std::memchr(text.data() + i, '\\', text.size() - i);
    if (!found) return std::string_view::npos;
    i = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const int unit = escapedUnit(text, i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      i += 2;  // any other escape, \\ included
      continue;
    }
    if (unit <= 0xDBFF) {
      const int next = escapedUnit(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        i += 12;
        continue;
      }
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

bool replaceLoneSurrogates(std::string& text) {
  bool replaced = false;
  for (std::size_t at = findLoneSurrogate(text, 0); at != std::string::npos;
       at = findLoneSurrogate(text, at + 6)) {
    text.replace(at + 2, 4, "fffd");
    replaced = true;
  }
  return replaced;
}

}  // namespace tarnwick::JsonSurrogates
