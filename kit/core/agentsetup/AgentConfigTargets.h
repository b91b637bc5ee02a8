#pragma once
// Where each connectable agent keeps its MCP configuration, and in which format.

#include <filesystem>
#include <map>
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

// The user's configuration folder: XDG_CONFIG_HOME from `environment` when
// it is an absolute path, else home/.config. Pure.
std::filesystem::path configHome(const std::filesystem::path& home,
                                 const std::map<std::string, std::string>& environment);

// The four targets, in the order Claude Code, Cursor, Codex, Claude Desktop:
// the first three below `home`, Claude Desktop's below `configHome`
// (home/.config when not given). Pure; touches no file.
std::vector<AgentConfigTarget> all(const std::filesystem::path& home);
std::vector<AgentConfigTarget> all(const std::filesystem::path& home, const std::filesystem::path& configHome);

// The target of `kind` among all(); every kind has exactly one.
AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home);
AgentConfigTarget target(AgentKind kind, const std::filesystem::path& home, const std::filesystem::path& configHome);

}  // namespace AgentConfigTargets

}  // namespace tarnwick
