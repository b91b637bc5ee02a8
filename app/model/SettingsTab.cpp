/*
 * Maps each settings pane to its text and back; the way back searches the list from all(), so a
 * pane left out there could not be found.
 */
#include "model/SettingsTab.h"

#include "model/RawValues.h"

namespace tarnwick::SettingsTabs {

std::string_view rawValue(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general: return "general";
    case SettingsTab::shortcuts: return "shortcuts";
    case SettingsTab::agents: return "agents";
    case SettingsTab::usage: return "usage";
    case SettingsTab::notifications: return "notifications";
    case SettingsTab::data: return "data";
    case SettingsTab::about: return "about";
  }
  // Reached only by a value outside the enumeration, such as one cast from a number.
  return "general";
}

std::optional<SettingsTab> fromRaw(std::string_view text) { return RawValues::find(all(), rawValue, text); }

const std::vector<SettingsTab>& all() {
  // Built once, on the first call, so the returned reference stays valid.
  static const std::vector<SettingsTab> tabs{SettingsTab::general,       SettingsTab::shortcuts, SettingsTab::agents,
                                             SettingsTab::usage,         SettingsTab::notifications,
                                             SettingsTab::data,          SettingsTab::about};
  return tabs;
}

}  // namespace tarnwick::SettingsTabs
