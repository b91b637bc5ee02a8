/*
 * Finds the claude program and builds the arguments that register the helper with it. The search
 * tries fixed install places first and asks the person's login shell last, so a shell is started
 * only when those places hold no executable. Finding nothing is an ordinary result that selects
 * the file route.
 */
#include "core/agentsetup/ClaudeCodeSetup.h"

#include "core/Text.h"
#include "core/agentsetup/Utf8.h"
#include "core/process/ProcessRunner.h"

namespace fs = std::filesystem;

namespace tarnwick::ClaudeCodeSetup {

namespace {

constexpr const char* toolName = "claude";

// What the login shell says `command -v claude` is.
std::optional<std::string> askLoginShell(const std::map<std::string, std::string>& environment) {
  auto shellEntry = environment.find("SHELL");
  const std::string shell = shellEntry != environment.end() ? shellEntry->second : "/bin/zsh";
  // The -l flag makes the shell read its login profile, so PATH additions made there count in the
  // lookup.
  auto result = ProcessRunner::run(shell, {"-lc", std::string("command -v ") + toolName});
  if (!result || result->exitStatus != 0) return std::nullopt;
  if (!Utf8::isValid(result->standardOutput)) return std::nullopt;
  // The printed path ends in a line feed, which would otherwise become part of the file name.
  std::string path = Text::trimmed(result->standardOutput);
  if (path.empty()) return std::nullopt;
  // A login shell may print an alias or a function definition instead of a
  // path; only a real program is ever started later.
  if (!fs::path(path).is_absolute() || !ProcessRunner::isExecutableFile(path)) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> addArguments(const std::string& command) {
  // The "--" ends the options, so the command after it is not parsed as one.
  return {"mcp", "add", "--scope", "user", "tarnwick", "--", command};
}

std::optional<std::string> defaultBinaryLocator(const fs::path& home,
                                                const std::map<std::string, std::string>& environment) {
  const fs::path candidates[] = {home / ".claude" / "local" / toolName, fs::path("/opt/homebrew/bin") / toolName,
                                 fs::path("/usr/local/bin") / toolName};
  // The first match wins: a copy under the home folder hides one in /usr/local/bin.
  for (const auto& candidate : candidates) {
    if (ProcessRunner::isExecutableFile(candidate)) return candidate.string();
  }
  return askLoginShell(environment);
}

Method method(const std::function<std::optional<std::string>()>& findBinary) {
  if (auto binary = findBinary()) return Method::cli(*binary);
  return Method::fileFallback();
}

}  // namespace tarnwick::ClaudeCodeSetup
