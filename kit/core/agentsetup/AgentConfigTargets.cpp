#include "core/agentsetup/AgentConfigTargets.h"

namespace tarnwick {

std::string AgentConfigTarget::backupExtension() const {
  return format == AgentConfigFormat::toml ? "toml" : "json";
}

namespace AgentConfigTargets {

std::vector<AgentConfigTarget> all(const std::filesystem::path& home) {
  return {
      {AgentKind::claudeCode, home / ".claude.json", AgentConfigFormat::json, true},
      {AgentKind::cursor, home / ".cursor" / "mcp.json", AgentConfigFormat::json, false},
      {AgentKind::codex, home / ".codex" / "config.toml", AgentConfigFormat::toml, false},
      {AgentKind::claudeDesktop,
       home / "Library" / "Application Support" / "Claude" / "claude_desktop_config.json",
       AgentConfigFormat::json, false},
  };
}

AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home) {
  for (auto& t : all(home)) {
    if (t.kind == kind) return t;
  }
  return all(home).front();  // unreachable: every kind is listed above
}

}  // namespace AgentConfigTargets

}  // namespace tarnwick
