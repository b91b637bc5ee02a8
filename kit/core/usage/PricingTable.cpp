/*
 * Turns the text of a JSON price file into an in-memory price list and looks models up in it by
 * exact id. decode fills the table completely before handing it out, so a caller never sees a
 * half-read one.
 */
#include "core/usage/PricingTable.h"

#include <nlohmann/json.hpp>

namespace tarnwick {

std::optional<ModelPrice> PricingTable::price(std::string_view model) const {
  auto it = models.find(model);
  if (it == models.end()) return std::nullopt;
  return it->second;
}

std::optional<PricingTable> PricingTable::decode(std::string_view json) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next line turns
  // into an absent result.
  nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;

  auto asOf = root.find("as_of");
  auto models = root.find("models");
  if (asOf == root.end() || !asOf->is_string()) return std::nullopt;
  if (models == root.end() || !models->is_object()) return std::nullopt;

  PricingTable table;
  table.asOf = asOf->get<std::string>();
  if (auto source = root.find("source"); source != root.end() && source->is_string()) {
    table.source = source->get<std::string>();
  }
  for (const auto& [id, entry] : models->items()) {
    auto price = ModelPrice::fromJson(entry);
    if (!price) return std::nullopt;
    table.models.emplace(id, *price);
  }
  return table;
}

}  // namespace tarnwick
