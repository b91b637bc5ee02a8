#pragma once
// Finding task keys in transcript text. Transcripts are outside input, so the
// key pattern \b[A-Z][A-Z0-9]{0,3}-[0-9]+\b is matched by a small scanner, with
// word boundaries judged on Unicode word characters as a regex engine would.

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::TranscriptKeys {

// The first match of the key pattern in the text (case-sensitive), as a view
// into it; absent when there is none.
std::optional<std::string_view> firstMatch(std::string_view text);

// Full Unicode upper-casing (root locale) of UTF-8 text.
std::string upper(std::string_view text);

// Trims white space and line breaks, upper-cases, and returns the text when the
// first key-shaped match covers all of it: " tw-45 " gives "TW-45",
// "TW-45 please" gives nothing.
std::optional<std::string> normalizeKey(std::string_view text);

}  // namespace tarnwick::TranscriptKeys
