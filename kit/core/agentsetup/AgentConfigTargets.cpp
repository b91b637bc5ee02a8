#include "core/agentsetup/AgentConfigTargets.h"

namespace tarnwick {

std::string AgentConfigTarget::backupExtension() const {
  return format == AgentConfigFormat::toml ? "toml" : "json";
}

namespace AgentConfigTargets {

std::filesystem::path configHome(const std::filesystem::path& home,
                                 const std::map<std::string, std::string>& environment) {
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
  if (auto it = environment.find("XDG_CONFIG_HOME"); it != environment.end()) {
    const std::filesystem::path folder(it->second);
    if (folder.is_absolute()) return folder;
  }
  return home / ".config";
}

std::vector<AgentConfigTarget> all(const std::filesystem::path& home) { return all(home, home / ".config"); }

std::vector<AgentConfigTarget> all(const std::filesystem::path& home, const std::filesystem::path& configHome) {
  // The desktop app follows the XDG folders on Linux; the three command-line
  // agents keep their files directly in the home folder on every system.
  return {
      {AgentKind::claudeCode, home / ".claude.json", AgentConfigFormat::json, true},
      {AgentKind::cursor, home / ".cursor" / "mcp.json", AgentConfigFormat::json, false},
      {AgentKind::codex, home / ".codex" / "config.toml", AgentConfigFormat::toml, false},
      {AgentKind::claudeDesktop,
       configHome / "Claude" / "claude_desktop_config.json",
       AgentConfigFormat::json, false},
  };
}

AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home) {
  return target(kind, home, home / ".config");
}

AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home, const std::filesystem::path& configHome) {
  auto targets = all(home, configHome);
  for (auto& t : targets) {
    if (t.kind == kind) return t;
  }
  return targets.front();  // unreachable: every kind is listed above
}

}  // namespace AgentConfigTargets

}  // namespace tarnwick
