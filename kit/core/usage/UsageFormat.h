#pragma once
// The texts that show token counts and costs. They never depend on the process
// locale: the app sets the C library's locale from the environment, and a
// German one would otherwise turn "0.50" into "0,50".

#include <cstdint>
#include <string>

#include "core/usage/UsageTotals.h"

namespace tarnwick::UsageFormat {

// A compact count: up to 999 in plain digits (negative numbers too), then
// "1.5k", "1.23M", "2.5B" with trailing zeros trimmed. The unit is chosen before
// scaling, so 999,999 reads "1000k".
std::string tokens(int64_t count);

// Dollars: "~$12" from 10 up, "~$0.50" below.
std::string cost(double usd);

// "1.5k · ~$0.25": the total tokens, then the cost when there is one; the empty
// text when there are no tokens.
std::string summary(const UsageTotals& totals);

}  // namespace tarnwick::UsageFormat
