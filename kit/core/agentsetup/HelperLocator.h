#pragma once
// Where the MCP helper `tarnwick-mcp` lives, and the stable path to it that
// agents are given: a symbolic link in the support folder that follows the
// application wherever it is installed.

#include <filesystem>
#include <optional>
#include <string>

#include "data/AppPaths.h"

namespace tarnwick::HelperLocator {

inline constexpr const char* helperName = "tarnwick-mcp";

// <support>/bin/tarnwick-mcp. Pure.
std::filesystem::path symlinkURL(const AppPaths& paths);

// The helper inside the bundle (Contents/Helpers/tarnwick-mcp) when that is an
// executable file, else the one beside the bundle, else none. Never throws.
std::optional<std::filesystem::path> bundledHelperURL(const std::filesystem::path& appBundle);

// Points <support>/bin/tarnwick-mcp at the bundle's helper, replacing whatever
// stood there, and returns the link's path. Throws AgentConfigError
// transientLocation (when `requireStandardLocation` and the bundle is outside the
// Applications folders) or helperMissing before touching anything; otherwise the
// file system's error from making the folder or the link.
std::filesystem::path refreshSymlink(const AppPaths& paths, const std::filesystem::path& appBundle,
                                     bool requireStandardLocation, const std::filesystem::path& home);

// The command written into agent configurations: the link's path when it leads
// to an existing file, else the bundle's helper, else none. Never throws.
std::optional<std::string> commandPath(const AppPaths& paths, const std::filesystem::path& appBundle);

// The bundle this program runs from, found from its own executable's path:
// <bundle>/Contents/MacOS/<program> gives <bundle>; a program outside that
// layout gives the folder that holds it.
std::filesystem::path mainBundle();

}  // namespace tarnwick::HelperLocator
