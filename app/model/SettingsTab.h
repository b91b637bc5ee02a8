#pragma once
// The settings window's panes, in tab order; each raw value is the case name.
#include <optional>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class SettingsTab { general, shortcuts, agents, usage, notifications, data, about };

namespace SettingsTabs {
std::string_view rawValue(SettingsTab tab);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<SettingsTab> fromRaw(std::string_view text);
const std::vector<SettingsTab>& all();
}  // namespace SettingsTabs

}  // namespace tarnwick
