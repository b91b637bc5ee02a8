/*
 * Maps each appearance to its stored text and its label, and finds the appearance again from
 * stored text by comparing it with the raw value of each listed setting. A new enumerator
 * therefore needs a case in both switches and an entry in the list.
 */
#include "model/AppearanceSetting.h"

#include "model/RawValues.h"

namespace tarnwick::AppearanceSettings {

std::string_view rawValue(AppearanceSetting setting) {
  switch (setting) {
    case AppearanceSetting::system: return "system";
    case AppearanceSetting::light: return "light";
    case AppearanceSetting::dark: return "dark";
  }
  // Reached only by a value outside the enumerators.
  return "system";
}

std::string_view label(AppearanceSetting setting) {
  switch (setting) {
    case AppearanceSetting::system: return "System";
    case AppearanceSetting::light: return "Light";
    case AppearanceSetting::dark: return "Dark";
  }
  return "System";
}

std::optional<AppearanceSetting> fromRaw(std::string_view text) {
  return RawValues::find(all(), rawValue, text);
}

const std::vector<AppearanceSetting>& all() {
  static const std::vector<AppearanceSetting> settings{AppearanceSetting::system, AppearanceSetting::light,
                                                       AppearanceSetting::dark};
  return settings;
}

}  // namespace tarnwick::AppearanceSettings
