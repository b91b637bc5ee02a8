#pragma once
// The list price of one model, in US dollars per one million tokens of each kind.

#include <optional>

#include <nlohmann/json.hpp>

namespace tarnwick {

struct ModelPrice {
  double input = 0;       // input tokens
  double output = 0;      // output tokens
  double cacheWrite = 0;  // tokens written to the prompt cache
  double cacheRead = 0;   // tokens read from the prompt cache

  // Reads {"input", "output", "cache_write", "cache_read"}: all four are required
  // and must be numbers (integers accepted). Absent when any is missing or of
  // another type, or when the value is not an object. Never throws.
  static std::optional<ModelPrice> fromJson(const nlohmann::json& value);
  // The same four keys, as numbers.
  nlohmann::json toJson() const;

  bool operator==(const ModelPrice&) const = default;
};

}  // namespace tarnwick
