#pragma once
// Case changes for what the board draws: the letters inside an actor tile, a
// project's glyph, a capitalised severity. They use the locale-independent
// Unicode case mapping (so "ß" upper-cases to "SS") and cut text only at
// grapheme-cluster boundaries.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::DisplayText {

// `text` upper-cased with the root locale's full case mapping.
std::string uppercased(std::string_view text);

// The first `count` user-perceived characters of `text`, upper-cased.
std::string uppercasedPrefix(std::string_view text, std::size_t count);

// The first user-perceived character upper-cased, the rest unchanged
// ("critical" -> "Critical").
std::string capitalizedFirst(std::string_view text);

}  // namespace tarnwick::DisplayText
