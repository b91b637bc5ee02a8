/*
 * Turns launch arguments into an optional capture configuration, supplies a fixed clock reading
 * and resolves a task key to a stored id. The scene argument alone decides whether a configuration
 * exists; the others only fill it in. A key is split before the database is read, so malformed
 * text costs no query.
 */
#include "model/CaptureConfig.h"

#include <charconv>
#include <ctime>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/QueriesLookup.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick {

namespace {

// The element after the first one equal to `name`; none when `name` is
// missing or last.
std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, std::string_view name) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != name) continue;
    // The search ends at the first match even when nothing follows it, so a later repeat that has
    // a value is not consulted.
    if (i + 1 >= arguments.size()) return std::nullopt;
    return arguments[i + 1];
  }
  return std::nullopt;
}

}  // namespace

std::optional<CaptureConfig> CaptureConfig::fromLaunch(const std::vector<std::string>& arguments) {
  std::optional<std::string> scene = valueAfter(arguments, "-TarnwickCaptureScene");
  if (!scene || scene->empty()) return std::nullopt;
  CaptureConfig config;
  config.scene = std::move(*scene);
  // An absent or unknown value compares unequal to "real" and so gives demo without an error; the
  // appearance falls back to dark the same way.
  config.library = valueAfter(arguments, "-TarnwickCaptureLibrary") == "real" ? Library::real : Library::demo;
  config.appearance =
      valueAfter(arguments, "-TarnwickCaptureAppearance") == "light" ? Appearance::light : Appearance::dark;
  config.outReady = valueAfter(arguments, "-TarnwickCaptureOutReady");
  config.taskKey = valueAfter(arguments, "-TarnwickCaptureTaskKey");
  config.exportPath = valueAfter(arguments, "-TarnwickCaptureExport");
  return config;
}

Timestamp::Date CaptureConfig::computeFixedNow() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 21;
  local.tm_hour = 12;
  // A negative value lets mktime decide whether daylight saving applies on that date; 0 could
  // shift the hour where January is summer.
  local.tm_isdst = -1;
  std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) seconds = 1768996800;
  return std::chrono::system_clock::from_time_t(seconds);
}

Timestamp::Date CaptureConfig::fixedNow() {
  static const Timestamp::Date date = computeFixedNow();
  return date;
}

std::string_view CaptureConfig::rawValue(Appearance appearance) {
  return appearance == Appearance::light ? "light" : "dark";
}

std::optional<CaptureConfig::TaskKeyParts> CaptureConfig::splitTaskKey(std::string_view key) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  // For "NRV-31" the pieces end at 3 and 6; the last step sets start to 7, past the size, which
  // ends the loop.
  while (start <= key.size()) {
    size_t hyphen = key.find('-', start);
    if (hyphen == std::string_view::npos) hyphen = key.size();
    if (hyphen > start) pieces.push_back(key.substr(start, hyphen - start));
    start = hyphen + 1;
  }
  if (pieces.size() != 2) return std::nullopt;
  const std::string_view digits = pieces[1];
  int64_t number = 0;
  // from_chars takes no sign or space and reports a number too large for
  // int64 as out of range instead of throwing.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Parsing "31a" succeeds but stops at the "a", so the end pointer must be checked as well as the
  // error.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return TaskKeyParts{std::string(pieces[0]), number};
}

std::optional<std::string> CaptureConfig::taskID(const std::shared_ptr<TarnwickDatabase>& database,
                                                 std::string_view key) {
  if (!database) return std::nullopt;
  std::optional<TaskKeyParts> parts = splitTaskKey(key);
  if (!parts) return std::nullopt;
  try {
    return database->read([&](SQLite::Database& db) {
      return Queries::taskIdByKey(db, parts->prefix, static_cast<int64_t>(parts->number));
    });
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tarnwick
