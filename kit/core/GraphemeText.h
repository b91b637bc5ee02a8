#pragma once
// Text measured the way a reader sees it: in grapheme clusters (a letter with
// its accents, a flag, an emoji with its modifiers count as one character).
// Cutting by bytes or code points could split such a character in two and
// leave broken UTF-8 or a dangling accent behind.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::GraphemeText {

// The grapheme clusters of `text`, in order, as byte-exact slices of it
// (malformed UTF-8 stays as it was, each bad byte its own cluster).
std::vector<std::string> clusters(std::string_view text);

// The first `count` grapheme clusters of `text` (all of it when shorter).
std::string prefix(std::string_view text, std::size_t count);

// The number of grapheme clusters in `text`.
std::size_t count(std::string_view text);

}  // namespace tarnwick::GraphemeText
