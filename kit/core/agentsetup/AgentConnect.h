#pragma once
// Connecting one coding agent to the helper: the person's "Connect" action,
// without the window around it.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "core/agentsetup/AgentConfigTargets.h"
#include "core/agentsetup/AgentConfigWriter.h"

namespace tarnwick::AgentConnect {

inline constexpr std::chrono::milliseconds defaultClaudeAddTimeout{60000};

// The connect itself (any thread): refuses outside the Applications folders;
// for Claude Code tries the `claude` tool first (bounded by `claudeTimeout`),
// else and otherwise writes the file through the writer. Throws what the
// writer throws.
void apply(const AgentConfigWriter& configWriter, const AgentConfigTarget& target, const std::filesystem::path& home,
           const std::map<std::string, std::string>& environment, std::chrono::milliseconds claudeTimeout);

// Runs `binary mcp add --scope user tarnwick -- <command>`, output discarded.
// Throws std::runtime_error when it cannot start and AgentConfigError
// verifyFailed (Claude Code) on a non-zero exit or when it outlives `timeout`
// (then it is killed and reaped).
void runClaudeAdd(const std::string& binary, const std::string& command, std::chrono::milliseconds timeout);

}  // namespace tarnwick::AgentConnect
