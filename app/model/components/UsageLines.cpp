/*
 * Derives the usage block's figures and notes from one UsageTotals. Token texts always exist,
 * while costs depend on a total above 0, tested alike for the headline and the rows, so they
 * appear or vanish together. A row's fraction goes through costFillWidth to become a bar width.
 */
#include "model/components/UsageLines.h"

#include <algorithm>
#include <cmath>

#include "core/Text.h"
#include "core/usage/UsageFormat.h"

namespace tarnwick::UsageLines {

namespace {

UsageLine line(const UsageTotals& usage, std::string id, std::string label, int64_t tokens, double cost) {
  UsageLine out{std::move(id), std::move(label), UsageFormat::tokens(tokens), std::nullopt, 0};
  // Guards the division below. A row costing 0.5 of a total of 2 gets the fraction 0.25, which
  // costFillWidth turns into 18 of 72.
  if (usage.usd > 0) {
    out.costText = UsageFormat::cost(cost);
    out.fraction = cost / usage.usd;
  }
  return out;
}

}  // namespace

std::vector<UsageLine> lines(const UsageTotals& usage) {
  return {
      line(usage, "in", "Input (uncached)", usage.input, usage.costInput),
      line(usage, "out", "Output", usage.output, usage.costOutput),
      line(usage, "cw", "Cache write", usage.cacheWrite, usage.costCacheWrite),
      line(usage, "cr", "Cache read", usage.cacheRead, usage.costCacheRead),
  };
}

std::string tokensHeadline(const UsageTotals& usage) { return UsageFormat::tokens(usage.totalTokens()); }

std::optional<std::string> costHeadline(const UsageTotals& usage) {
  // Written as a negation so that NaN also counts as no cost.
  if (!(usage.usd > 0)) return std::nullopt;
  return UsageFormat::cost(usage.usd);
}

double costFillWidth(double fraction) {
  // std::clamp would pass NaN through, as its comparisons with NaN are false.
  if (std::isnan(fraction)) return 0;
  return kCostBarWidth * std::clamp(fraction, 0.0, 1.0);
}

std::optional<std::string> followUpNote(const UsageTotals& usage) {
  if (usage.followUpTokens <= 0) return std::nullopt;
  return "In progress " + UsageFormat::tokens(usage.inProgressTokens) + " · Follow-up " +
         UsageFormat::tokens(usage.followUpTokens);
}

std::optional<std::string> modelsNote(const UsageTotals& usage) {
  if (usage.models.empty()) return std::nullopt;
  // Sessions are counted separately from the models, so one model can stand beside several
  // sessions.
  return Text::joined(usage.models, ", ") + " · " + std::to_string(usage.sessions) +
         (usage.sessions == 1 ? " session" : " sessions");
}

std::optional<std::string> unpricedNote(const UsageTotals& usage) {
  if (usage.unpricedTokens <= 0) return std::nullopt;
  return "+" + UsageFormat::tokens(usage.unpricedTokens) + " tokens with no price";
}

}  // namespace tarnwick::UsageLines
