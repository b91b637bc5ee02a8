#pragma once
// Unicode-aware helpers for the few text operations the write layer needs on
// outside input: trimming white space and line breaks, case changes, and
// adding a section to a file someone else keeps.
// All work on UTF-8; those that look at characters use ICU, never byte tricks.

#include <string>
#include <string_view>
#include <vector>

#include <unicode/umachine.h>

namespace tarnwick::Text {

// The text without white space and line breaks (Unicode White_Space) at
// either end. Invalid UTF-8 is left untouched.
std::string trimmed(std::string_view text);

// The text without the code points `isTrimmed` accepts at either end, for
// callers that trim a narrower set. Invalid UTF-8 is never trimmed and is not
// passed to `isTrimmed`.
std::string trimmed(std::string_view text, bool (*isTrimmed)(UChar32));

// The text with `block` added at its end as a section of its own: an unended
// last line is ended, a blank line comes before the block and a line break
// after it. Empty text gives the block and its line break alone.
std::string appendedAsSection(std::string_view text, std::string_view block);

// The parts one after another with `separator` between them; "" for none.
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// Whether every byte of the text is ASCII (below 0x80): such text needs no
// Unicode rules for cutting or case changes.
inline bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Full Unicode case mapping in the root locale ("ß" upper-cases to "SS").
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

// Whether the text shows nothing: it holds only white space, controls,
// format characters (zero-width spaces and joiners, direction marks and
// overrides, the byte-order mark) and other default-ignorable code points.
// Invalid UTF-8 shows (as replacement marks), so it is not blank. Names
// written by agents are refused as empty when they draw as nothing.
bool isBlank(std::string_view text);

}  // namespace tarnwick::Text
