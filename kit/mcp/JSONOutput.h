#pragma once
// Payload text for tool results: compact, keys sorted, deterministic.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnwick::JSONOutput {

// Writes the value with no white space between tokens, every object's keys in
// ascending order, "/" unescaped and text beyond ASCII as UTF-8. Invalid UTF-8
// (possible in text read from the database) is replaced by U+FFFD. Returns
// "{}" when the value holds a number that is not finite. Never throws.
std::string encode(const nlohmann::json& value);

// An array value of the given strings, in order.
nlohmann::json stringArray(const std::vector<std::string>& strings);

}  // namespace tarnwick::JSONOutput
