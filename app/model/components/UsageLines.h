#pragma once
// What the usage block shows of one task's token usage: the headline
// figures, one breakdown row per kind of token with its share of the cost,
// and the notes below.
#include <optional>
#include <string>
#include <vector>

#include "core/usage/UsageTotals.h"

namespace tarnwick {

struct UsageLine {
  std::string id;  // "in", "out", "cw", "cr"
  std::string label;  // "Input (uncached)", ...
  std::string tokensText;  // UsageFormat::tokens of the kind's count
  std::optional<std::string> costText;  // only when the total cost is above 0
  double fraction = 0;  // the kind's share of the total cost, 0 without a cost

  bool operator==(const UsageLine&) const = default;
};

namespace UsageLines {

// The width of a cost bar.
inline constexpr double kCostBarWidth = 72;

// The four rows, in the order input, output, cache write, cache read.
std::vector<UsageLine> lines(const UsageTotals& usage);

// The headline token figure: all four kinds together.
std::string tokensHeadline(const UsageTotals& usage);

// The headline cost figure, only when the total cost is above 0.
std::optional<std::string> costHeadline(const UsageTotals& usage);

// The width of a cost bar's fill: the bar's width times the fraction limited
// to 0…1.
double costFillWidth(double fraction);

// "In progress 1.2k · Follow-up 300", only with follow-up tokens.
std::optional<std::string> followUpNote(const UsageTotals& usage);

// "m1, m2 · 1 session", only with models.
std::optional<std::string> modelsNote(const UsageTotals& usage);

// "+2.5k tokens with no price", only with unpriced tokens.
std::optional<std::string> unpricedNote(const UsageTotals& usage);

}  // namespace UsageLines
}  // namespace tarnwick
