/*
 * Builds the settings key for a project's marker and reads the stored text back strictly, giving 0
 * for missing, malformed or out-of-range text.
 */
#include "core/ActivityMarker.h"

#include <limits>

#include "data/SettingKeys.h"

namespace tarnwick {

std::string ActivityMarker::key(const std::string& projectId) { return SettingKeys::activityLastSeen(projectId); }

int64_t ActivityMarker::parse(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  const std::string& s = *text;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return 0;
  // Accumulate negatively so INT64_MIN parses; any overflow gives 0.
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return 0;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined: at -922337203685477580 a next
    // digit 8 still fits, reaching INT64_MIN, while 9 returns 0.
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return 0;
    value = value * 10 - digit;
  }
  if (negative) return value;
  if (value == std::numeric_limits<int64_t>::min()) return 0;
  return -value;
}

}  // namespace tarnwick
