#pragma once
// The coding agents Tarnwick can connect. Each raw value is also the actor id
// under which that agent appears on the board.

#include <array>
#include <optional>
#include <string_view>

namespace tarnwick {

enum class AgentKind { claudeCode, cursor, codex, claudeDesktop };

// Every kind, in the order the connect screens list them.
constexpr std::array<AgentKind, 4> allAgentKinds() {
  return {AgentKind::claudeCode, AgentKind::cursor, AgentKind::codex, AgentKind::claudeDesktop};
}

// "claude_code", "cursor", "codex", "claude_desktop".
std::string_view rawValue(AgentKind kind);

// The kind whose raw value is `raw` exactly, or none.
std::optional<AgentKind> agentKind(std::string_view raw);

}  // namespace tarnwick
