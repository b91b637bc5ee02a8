#pragma once
// Which agent is on the other end of a connection, worked out from the client
// name its MCP client sends in the initialize request.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

struct AgentIdentity {
  std::string id;           // actor id, the agents row's primary key
  std::string displayName;
  std::string initials;     // up to two characters
  std::string hue;          // "#RRGGBB"
  std::optional<std::string> clientNamePattern;
  bool isBuiltin = false;

  bool operator==(const AgentIdentity&) const = default;
};

namespace AgentIdentifier {

// Colours alternated for agents that are not built in.
inline constexpr std::array<std::string_view, 2> otherHues{"#8A6A12", "#3E7A2A"};

// The ids of the four built-in agents.
bool isBuiltinId(std::string_view id);

// The built-in agent whose text the lower-cased name contains (tested in the
// order claude-code, cursor, codex, claude), else a new agent derived from the
// name. Never fails.
AgentIdentity identify(const std::string& clientName);

// Lower-cased, every character that is neither a letter nor a number (in the
// Unicode sense) replaced by "_", "__" collapsed in one left-to-right pass,
// "_" trimmed from both ends. "Zed Editor" -> "zed_editor".
std::string slugify(const std::string& text);

// The first two letters or numbers, upper-cased. "Zed Editor" -> "ZE".
std::string deriveInitials(const std::string& text);

}  // namespace AgentIdentifier
}  // namespace tarnwick
