#pragma once
// Finding task keys in transcript text. Transcripts are outside input, so the
// key pattern \b[A-Z][A-Z0-9]{0,3}-[0-9]+\b is matched by a small scanner, with
// word boundaries judged on Unicode word characters as a regex engine would.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The key of the task a next_task call handed over, from its result's text
// blocks. The board answers with two: compact JSON ({"also_in_progress": [...],
// "claimed": ..., "task": {..., "key": ...}}) and a summary ("Claimed TW-45: ..."
// or "Next up is TW-45: ..."). Each block is read as JSON on its own and gives
// "task"."key" or a top-level "key"; a JSON answer without either (an empty
// board) gives nothing. Without JSON the summary's opening decides, and only
// then the first key-shaped token of the upper-cased text: the JSON lists the
// agent's other tasks before the claimed one, so that token is often wrong.
std::optional<std::string> claimedKey(const std::vector<std::string_view>& resultTexts);

}  // namespace tarnwick::TranscriptKeys
