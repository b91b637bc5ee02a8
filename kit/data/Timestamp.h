#pragma once
// Every stored point in time is UTC text of the fixed shape
// yyyy-MM-ddTHH:mm:ss.SSSZ (24 characters), so comparing two stored values as
// text gives their order in time. Readers also accept the shape without the
// milliseconds (yyyy-MM-ddTHH:mm:ssZ).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::Timestamp {

using Date = std::chrono::system_clock::time_point;

// The current time in the stored shape.
std::string now();
// A point in time in the stored shape (milliseconds, rounded down).
std::string string(Date date);
// The same point in time without milliseconds (yyyy-MM-ddTHH:mm:ssZ).
std::string stringNoFraction(Date date);
// Reads text in either shape; absent for anything else. Never throws.
std::optional<Date> date(std::string_view text);

}  // namespace tarnwick::Timestamp
