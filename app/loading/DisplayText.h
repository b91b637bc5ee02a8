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

// `agentText` (a name, a title: anything an agent wrote) as a directional
// isolate, for embedding in the app's own sentences: between U+2068 FIRST
// STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, it takes its direction
// from its own first strong letter, and no override or embedding inside it
// reaches the words around it. Every such piece goes through here.
std::string isolated(std::string_view agentText);

// The first user-perceived character upper-cased, the rest unchanged
// ("critical" -> "Critical").
std::string capitalizedFirst(std::string_view text);

}  // namespace tarnwick::DisplayText
