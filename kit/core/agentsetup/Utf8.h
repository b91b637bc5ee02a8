#pragma once
// Small checks on UTF-8 text read from files and child processes.

#include <string>
#include <string_view>

namespace tarnwick::Utf8 {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool isValid(std::string_view bytes);

// `bytes` as UTF-8 with each maximal ill-formed sequence replaced by U+FFFD.
std::string repaired(std::string_view bytes);

}  // namespace tarnwick::Utf8
