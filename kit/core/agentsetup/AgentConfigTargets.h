#pragma once
// Where each connectable agent keeps its MCP configuration, and in which format.

#include <filesystem>
#include <string>
#include <vector>

#include "core/agentsetup/AgentKind.h"

namespace tarnwick {

enum class AgentConfigFormat { json, toml };

// One agent's configuration file.
struct AgentConfigTarget {
  AgentKind kind;
  std::filesystem::path fileURL;  // absolute
  AgentConfigFormat format;
  // The JSON entry written for this agent also carries "type": "stdio".
  bool entryIncludesType;

  // Extension of this target's backups: "toml" for TOML files, else "json".
  std::string backupExtension() const;

  bool operator==(const AgentConfigTarget&) const = default;
};

namespace AgentConfigTargets {

// The four targets below `home`, in the order Claude Code, Cursor, Codex,
// Claude Desktop. Pure; touches no file.
std::vector<AgentConfigTarget> all(const std::filesystem::path& home);

// The target of `kind` below `home`; every kind has exactly one.
AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home);

}  // namespace AgentConfigTargets

}  // namespace tarnwick
