#pragma once
// The per-model price list shipped with the program. A plain value: loaded once
// (see Pricing.h) and handed by value to whatever prices usage.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/usage/ModelPrice.h"

namespace tarnwick {

struct PricingTable {
  std::string asOf;    // date or label of the price list ("as_of")
  std::string source;  // where the prices come from; empty when the file has none
  // Model id exactly as Claude Code writes it in a transcript's message.model.
  std::map<std::string, ModelPrice, std::less<>> models;

  // The price stored under exactly this id (case included); absent otherwise.
  std::optional<ModelPrice> price(std::string_view model) const;

  // Decodes the price file's text. Absent when it is not JSON, the root is not an
  // object, "as_of" or "models" is missing or of the wrong type, or any model
  // entry lacks one of its four numbers: one bad entry rejects the whole file.
  // A missing or non-text "source" reads as empty. Never throws.
  static std::optional<PricingTable> decode(std::string_view json);

  bool operator==(const PricingTable&) const = default;
};

}  // namespace tarnwick
