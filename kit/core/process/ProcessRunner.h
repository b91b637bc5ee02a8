#pragma once
// Runs an outside program (git, the user's login shell, an agent's command-line
// tool) as a child process and collects what it prints. The program is started
// directly from an argument vector: no shell ever sees the arguments, so text
// taken from repositories or configuration files cannot change what runs.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnwick {

// What a finished child left behind.
struct ProcessResult {
  // The exit status when the child exited normally; -1 when a signal ended it.
  int exitStatus = -1;
  // Everything the child wrote to its standard output, byte for byte.
  std::string standardOutput;

  bool succeeded() const { return exitStatus == 0; }
  bool operator==(const ProcessResult&) const = default;
};

namespace ProcessRunner {

// Starts `executable` (an absolute path; nothing is searched on PATH) with
// `arguments` (argv[1...]; argv[0] is the executable's path) and this process's
// environment, with each entry of `environmentOverrides` set on top of it.
// Standard input reads from /dev/null, standard error is discarded (so a child
// that writes a lot there can never block on a full pipe), and every other file
// descriptor of ours is closed in the child. Standard output is read to its end
// before the exit is awaited, so output of any size passes.
// Returns none when the program cannot be started (relative path, missing or
// not executable file, out of resources); otherwise the exit status and the
// output. Blocks until the child exits. Safe to call from any thread.
std::optional<ProcessResult> run(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environmentOverrides = {});

// As run() above, with the variables named in `removedVariables` left out of
// the environment the child inherits (overrides still apply).
std::optional<ProcessResult> runWithout(const std::filesystem::path& executable,
                                        const std::vector<std::string>& arguments,
                                        const std::set<std::string, std::less<>>& removedVariables,
                                        const std::map<std::string, std::string>& environmentOverrides = {});

// As run() above, with the child given at most `timeout` from its start: a
// child still running then (or still holding its output open) is killed with
// SIGKILL and reaped, and the result carries exitStatus -1 and the output
// read until then. For programs we do not control, which might never exit.
std::optional<ProcessResult> run(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environmentOverrides,
                                 std::chrono::milliseconds timeout);

// Whether `file` names a regular file (after following links) that this
// process may execute. Folders never count. Never throws.
bool isExecutableFile(const std::filesystem::path& file);

}  // namespace ProcessRunner

}  // namespace tarnwick
