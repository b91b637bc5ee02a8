/*
 * Connects one agent by trying up to two routes in order. Claude Code first goes through its own
 * command-line tool, and the result is checked against the configuration file. Other agents, and a
 * Claude Code attempt that does not end in a confirmed entry, go to the writer, whose errors reach
 * the caller.
 */
#include "core/agentsetup/AgentConnect.h"

#include <stdexcept>

#include "core/agentsetup/AgentConfigError.h"
#include "core/agentsetup/ClaudeCodeSetup.h"
#include "core/process/ProcessRunner.h"

namespace tarnwick::AgentConnect {

void apply(const AgentConfigWriter& configWriter, const AgentConfigTarget& target, const std::filesystem::path& home,
           const std::map<std::string, std::string>& environment, std::chrono::milliseconds claudeTimeout) {
  // Checked before the tool runs, because that route can finish without ever reaching the writer's
  // connect.
  configWriter.ensureSetupAllowed();
  if (target.kind == AgentKind::claudeCode) {
    if (auto binary = ClaudeCodeSetup::defaultBinaryLocator(home, environment)) {
      try {
        runClaudeAdd(*binary, configWriter.commandPath, claudeTimeout);
        // A zero exit alone is not enough: an entry with another command reads as repair and falls
        // through to the writer.
        if (configWriter.status(target) == AgentConnection::connected) return;
      } catch (const std::exception&) {
        // The tool failing is never shown: the file below is the answer.
      }
    }
  }
  configWriter.connect(target);
}

void runClaudeAdd(const std::string& binary, const std::string& command, std::chrono::milliseconds timeout) {
  auto result = ProcessRunner::run(binary, ClaudeCodeSetup::addArguments(command), {}, timeout);
  if (!result) throw std::runtime_error("The claude tool could not be started.");
  if (!result->succeeded()) throw AgentConfigError::verifyFailed(AgentKind::claudeCode);
}

}  // namespace tarnwick::AgentConnect
