#pragma once
// Text ids of new rows.

#include <string>

namespace tarnwick::Identifiers {

// A new random (version 4) UUID in canonical 8-4-4-4-12 form, lower case,
// 36 characters. Thread-safe.
std::string make();

}  // namespace tarnwick::Identifiers
