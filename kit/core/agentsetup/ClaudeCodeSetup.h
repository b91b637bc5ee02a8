#pragma once
// Setting Claude Code up through its own command-line tool `claude`, and
// finding that tool.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::ClaudeCodeSetup {

// How Claude Code is to be set up: through the tool at `binary`, or by writing
// ~/.claude.json ourselves when there is no tool.
struct Method {
  enum class Kind { cli, fileFallback };
  Kind kind = Kind::fileFallback;
  std::string binary;  // set for cli only

  static Method cli(std::string binary) { return {Kind::cli, std::move(binary)}; }
  static Method fileFallback() { return {Kind::fileFallback, {}}; }
  bool operator==(const Method&) const = default;
};

// The arguments that register the helper with the tool: "mcp", "add",
// "--scope", "user", "tarnwick", "--", then `command`. Given to the tool as
// separate arguments, with no shell in between.
std::vector<std::string> addArguments(const std::string& command);

// The path of the `claude` tool, or none. Looks in <home>/.claude/local/claude,
// /opt/homebrew/bin/claude and /usr/local/bin/claude, then asks the login shell
// (`SHELL` from `environment` when present, even empty, else /bin/zsh) with
// exactly "-lc" and "command -v claude". The shell's answer counts only when it
// exits with 0 and prints, trimmed, an absolute path to an executable regular
// file. Blocks on the shell; never throws.
std::optional<std::string> defaultBinaryLocator(const std::filesystem::path& home,
                                                const std::map<std::string, std::string>& environment);

// cli with the path `findBinary` returns, or fileFallback when it returns none.
Method method(const std::function<std::optional<std::string>()>& findBinary);

}  // namespace tarnwick::ClaudeCodeSetup
