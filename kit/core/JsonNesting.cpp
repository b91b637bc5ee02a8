/*
 * Tracks bracket depth in one loop without recursion, so deep nesting cannot exhaust its own
 * stack.
 */
#include "core/JsonNesting.h"

namespace tarnwick::JsonNesting {

bool deeperThan(std::string_view text, size_t maxDepth) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth) return true;
        break;
      case ']':
      case '}':
        // Unmatched closers must not wrap the unsigned depth.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace tarnwick::JsonNesting
