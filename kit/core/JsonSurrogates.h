#pragma once
// Escaped halves of UTF-16 surrogate pairs in JSON text. A JavaScript writer
// that cuts a string between the two halves of an emoji writes a lone one,
// which JSON's grammar allows but strict readers refuse; JavaScript's and
// Python's readers take it as U+FFFD, and so do ours (transcripts, and the
// helper's messages). Kept apart from the transcript reader so that reading
// messages needs none of its parser.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwick::JsonSurrogates {

// The code unit of a \uXXXX escape starting at `at`, or -1 when none starts
// there. Inline: the transcript reader asks it for every \u escape.
inline int escapedUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Rewrites every \uXXXX escape of a lone UTF-16 surrogate in JSON text to
// \ufffd, in place (the two are the same length); pairs stay. True when
// something was rewritten.
bool replaceLoneSurrogates(std::string& text);

}  // namespace tarnwick::JsonSurrogates
