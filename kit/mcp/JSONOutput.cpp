/*
 * Serializes JSON payloads, with "{}" standing in for whatever can't be written. The whole value
 * is searched for non-finite numbers first, because nlohmann would otherwise write them as null.
 */
#include "mcp/JSONOutput.h"

#include <cmath>

namespace tarnwick::JSONOutput {

namespace {

bool allNumbersFinite(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::number_float:
      return std::isfinite(value.get<double>());
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
      // Iterating an object visits its member values, so one recursive loop serves both
      // containers.
      for (const auto& element : value) {
        if (!allNumbersFinite(element)) return false;
      }
      return true;
    default:
      return true;
  }
}

}  // namespace

std::string encode(const nlohmann::json& value) {
  // nlohmann's object type is an ordered map, so keys come out sorted.
  if (!allNumbersFinite(value)) return "{}";
  try {
    // An indent of -1 selects the compact form, and false leaves non-ASCII text unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (...) {
    return "{}";
  }
}

nlohmann::json stringArray(const std::vector<std::string>& strings) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& s : strings) array.push_back(s);
  return array;
}

}  // namespace tarnwick::JSONOutput
