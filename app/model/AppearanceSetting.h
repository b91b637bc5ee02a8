#pragma once
// The person's choice of window appearance, stored as its raw value under
// the user default "appearance".
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class AppearanceSetting { system, light, dark };

namespace AppearanceSettings {
// "system", "light", "dark".
std::string_view rawValue(AppearanceSetting setting);
// "System", "Light", "Dark".
std::string_view label(AppearanceSetting setting);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<AppearanceSetting> fromRaw(std::string_view text);
const std::vector<AppearanceSetting>& all();
}  // namespace AppearanceSettings

}  // namespace tarnwick
