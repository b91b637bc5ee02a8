/*
 * Finds the helper executable in or next to an application bundle and keeps a symbolic link to it
 * in the support folder. refreshSymlink makes the link from what bundledHelperURL finds, and
 * commandPath prefers that link but falls back to the same search. mainBundle works out a bundle
 * path from the running process, in the form the other functions take.
 */
#include "core/agentsetup/HelperLocator.h"

#include "core/agentsetup/AgentConfigError.h"
#include "core/agentsetup/InstallLocation.h"
#include "core/process/ProcessRunner.h"

namespace fs = std::filesystem;

namespace tarnwick::HelperLocator {

fs::path symlinkURL(const AppPaths& paths) { return paths.binDirectory() / helperName; }

std::optional<fs::path> bundledHelperURL(const fs::path& appBundle) {
  fs::path bundle = appBundle;
  if (!bundle.has_filename()) bundle = bundle.parent_path();  // "x.app/" names x.app
  fs::path inside = bundle / "Contents" / "Helpers" / helperName;
  if (ProcessRunner::isExecutableFile(inside)) return inside;
  fs::path beside = bundle.parent_path() / helperName;
  if (ProcessRunner::isExecutableFile(beside)) return beside;
  return std::nullopt;
}

fs::path refreshSymlink(const AppPaths& paths, const fs::path& appBundle, bool requireStandardLocation,
                        const fs::path& home) {
  if (requireStandardLocation && !InstallLocation::isStandard(appBundle, home)) {
    throw AgentConfigError::transientLocation();
  }
  auto helper = bundledHelperURL(appBundle);
  if (!helper) throw AgentConfigError::helperMissing();

  fs::create_directories(paths.binDirectory());
  fs::path link = symlinkURL(paths);
  std::error_code ignored;
  // remove_all deletes a symbolic link itself and does not follow it, so the helper an old link
  // points at stays in place.
  fs::remove_all(link, ignored);  // a leftover we cannot remove makes the link creation fail
  // A relative link target would be resolved against the link's own folder instead of the current
  // directory, hence the absolute path.
  fs::create_symlink(fs::absolute(*helper), link);
  return link;
}

std::optional<std::string> commandPath(const AppPaths& paths, const fs::path& appBundle) {
  fs::path link = symlinkURL(paths);
  std::error_code ec;
  if (fs::exists(link, ec)) return link.string();  // follows the link: a dangling one does not count
  if (auto helper = bundledHelperURL(appBundle)) return helper->string();
  return std::nullopt;
}

fs::path mainBundle() {
  std::error_code ec;
  fs::path executable = fs::read_symlink("/proc/self/exe", ec);
  // When the process link cannot be read, the current folder stands in for the bundle.
  if (ec) return fs::current_path(ec);
  fs::path folder = executable.parent_path();
  if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents") {
    return folder.parent_path().parent_path();
  }
  return folder;
}

}  // namespace tarnwick::HelperLocator
