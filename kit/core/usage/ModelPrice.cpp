#include "core/usage/ModelPrice.h"

namespace tarnwick {

namespace {

// nlohmann's is_number() is false for booleans, which is what we want: a price
// of `true` is a broken file, not one dollar.
std::optional<double> number(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace

std::optional<ModelPrice> ModelPrice::fromJson(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  auto input = number(value, "input");
  auto output = number(value, "output");
  auto cacheWrite = number(value, "cache_write");
  auto cacheRead = number(value, "cache_read");
  if (!input || !output || !cacheWrite || !cacheRead) return std::nullopt;
  return ModelPrice{*input, *output, *cacheWrite, *cacheRead};
}

nlohmann::json ModelPrice::toJson() const {
  return nlohmann::json{{"input", input}, {"output", output}, {"cache_write", cacheWrite}, {"cache_read", cacheRead}};
}

}  // namespace tarnwick
