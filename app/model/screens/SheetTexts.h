#pragma once
// The texts of the search palette, the trash sheet and the project settings
// sheet that are made from data: a result's kind, a trashed row's lines and
// confirmations, the key prefix help.
#include <string>
#include <string_view>

namespace tarnwick::SheetTexts {

// "Task", "Bug", "Plan", "Note" for the four known kinds (compared exactly);
// any other kind with each word's first letter upper-cased and the rest
// lower-cased ("release notes" -> "Release Notes").
std::string kindLabel(std::string_view kind);

// "Deleted " followed by the relative deletion time.
std::string deletedLine(const std::string& deletedText);
// The permanent-delete confirmation: "Permanently delete TW-4?" and its
// button "Delete TW-4".
std::string purgeTitle(const std::string& key);
std::string purgeButton(const std::string& key);

// "Keys like <prefix>-12. The old prefix keeps resolving.", with the prefix
// exactly as typed, or "TW" while nothing is typed.
std::string prefixHelp(const std::string& typedPrefix);
// "Delete <name>?".
std::string deleteProjectTitle(const std::string& name);

}  // namespace tarnwick::SheetTexts
