#pragma once
// Whether the application runs from a standard Applications folder. Agent
// set-up is refused elsewhere (a disk image or the Downloads folder), since the
// helper path written into agents' configurations would soon stop existing.

#include <filesystem>

namespace tarnwick::InstallLocation {

// True when the bundle, links resolved and the path standardised, lies anywhere
// below "/Applications" or "<home>/Applications" (exact, case-sensitive
// comparison; the root folder itself and siblings such as "/ApplicationsOld"
// do not count). Never throws.
bool isStandard(const std::filesystem::path& appBundle, const std::filesystem::path& home);

}  // namespace tarnwick::InstallLocation
