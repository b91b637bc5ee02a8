#pragma once
// One project in the sidebar.

#include <optional>
#include <string>

namespace tarnwick {

struct ProjectRowVM {
  std::string id;
  std::string name;
  std::string glyph;  // the name's first character upper-cased; empty for an empty name
  int openCount = 0;
  bool isAllProjects = false;
  // Current project only: hue of the newest non-person activity under 300 s old.
  std::optional<std::string> activeAgentHueHex;
  std::optional<std::string> repoPath;

  bool operator==(const ProjectRowVM&) const = default;
};

}  // namespace tarnwick
