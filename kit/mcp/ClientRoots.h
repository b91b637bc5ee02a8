#pragma once
// Turning the client's answer to roots/list into folder paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnwick::ClientRoots {

// The path of a "file://" URL with its percent-escapes decoded
// (file:///Users/me/My%20App -> /Users/me/My App), a trailing "/" dropped.
// Absent when the text is not a file URL or does not parse (a bad escape).
std::optional<std::string> pathFromFileURL(std::string_view uri);

// The paths of a roots/list result ({"roots": [{"uri": ...}, ...]}), in the
// client's order: file URLs by their path (skipped when they do not parse),
// any other non-empty uri unchanged, empty ones skipped. Anything malformed
// yields no path rather than an error.
std::vector<std::string> paths(const nlohmann::json& result);

}  // namespace tarnwick::ClientRoots
