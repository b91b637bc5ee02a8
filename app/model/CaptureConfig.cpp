#include "model/CaptureConfig.h"

#include <ctime>

namespace tarnwick {

Timestamp::Date CaptureConfig::fixedNow() {
  static const Timestamp::Date date = [] {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 21;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) seconds = 1768996800;
    return std::chrono::system_clock::from_time_t(seconds);
  }();
  return date;
}

}  // namespace tarnwick
