/*
 * Translates agent kinds to their fixed texts and back; the reverse lookup searches through the
 * forward switch, so the two directions cannot drift apart.
 */
#include "core/agentsetup/AgentKind.h"

namespace tarnwick {

std::string_view rawValue(AgentKind kind) {
  switch (kind) {
    case AgentKind::claudeCode: return "claude_code";
    case AgentKind::cursor: return "cursor";
    case AgentKind::codex: return "codex";
    case AgentKind::claudeDesktop: return "claude_desktop";
  }
  // Reached only by a value cast from outside the enumerators.
  return "";
}

std::optional<AgentKind> agentKind(std::string_view raw) {
  for (AgentKind kind : allAgentKinds()) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

}  // namespace tarnwick
