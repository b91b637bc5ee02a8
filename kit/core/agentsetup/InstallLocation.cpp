/*
 * Decides by comparing path text whether a bundle lies under an Applications folder; the bundle
 * and the home folder both pass through standardized first, so links and dots don't make one place
 * look like two.
 */
#include "core/agentsetup/InstallLocation.h"

#include <string>

namespace fs = std::filesystem;

namespace tarnwick::InstallLocation {

namespace {

// Links resolved where the path exists, "." and ".." removed, no trailing "/".
std::string standardized(const fs::path& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  // Resolving can fail, for instance on a loop of links; the path is then tidied as text only.
  if (ec) resolved = path.lexically_normal();
  std::string text = resolved.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool isBelow(const std::string& path, const std::string& root) {
  std::string prefix = root + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool isStandard(const fs::path& appBundle, const fs::path& home) {
  const std::string bundle = standardized(appBundle);
  const std::string homeApplications = (fs::path(standardized(home)) / "Applications").string();
  return isBelow(bundle, "/Applications") || isBelow(bundle, homeApplications);
}

}  // namespace tarnwick::InstallLocation
