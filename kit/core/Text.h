#pragma once
// Unicode-aware helpers for the few text operations the write layer needs on
// outside input: trimming white space and line breaks, and case changes.
// All work on UTF-8 and use ICU, never byte tricks.

#include <string>
#include <string_view>

namespace tarnwick::Text {

// The text without white space and line breaks (Unicode White_Space) at
// either end. Invalid UTF-8 is left untouched.
std::string trimmed(std::string_view text);

// Full Unicode case mapping in the root locale ("ß" upper-cases to "SS").
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

}  // namespace tarnwick::Text
