#pragma once
// Finding the case of a text-backed enumeration by its raw value: an exact,
// case-sensitive match among all cases, in case order.
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick::RawValues {

template <class E, class RawOf>
std::optional<E> find(const std::vector<E>& cases, RawOf&& rawValue, std::string_view text) {
  for (E value : cases) {
    if (rawValue(value) == text) return value;
  }
  return std::nullopt;
}

}  // namespace tarnwick::RawValues
