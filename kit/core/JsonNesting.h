#pragma once
// How deeply arrays and objects nest in a JSON text, read from the bytes
// alone. The JSON library builds, copies and prints values recursively, so a
// text nested thousands deep from a peer or a file would overflow the stack;
// this check runs before any value is built. It does not validate: a text
// that passes still goes to the real parser.

#include <cstddef>
#include <string_view>

namespace tarnwick::JsonNesting {

// Deeper than any configuration or message we read legitimately holds.
inline constexpr size_t limit = 256;

// True when some array or object in `text` sits more than `maxDepth` levels
// deep (the top-level value is level 1). Brackets inside strings do not count.
bool deeperThan(std::string_view text, size_t maxDepth = limit);

}  // namespace tarnwick::JsonNesting
