#pragma once
// The tarnwick-mcp binary on pipes for the helper benchmarks: start it in a
// folder, send JSON lines, read answers.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchEnvironment.h"

namespace tarnwick::bench {

using nlohmann::json;

// TARNWICK_BENCH_HELPER names another build's helper, to compare two builds
// in one sitting under the same machine load.
inline std::filesystem::path helperPath() {
  if (const char* other = std::getenv("TARNWICK_BENCH_HELPER"); other && *other) return other;
  return std::filesystem::path(TARNWICK_BIN_DIR) / "tarnwick-mcp";
}

// The helper on pipes, started in `folder`.
class Helper {
 public:
  explicit Helper(const std::filesystem::path& workingFolder, const std::filesystem::path& programPath = helperPath()) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::string program = programPath.string();
    std::string folder = workingFolder.string();
    // Spawned as an agent's client does, without copying this process's
    // page tables first: a fork of a benchmark that holds a big board would
    // add its own cost to every start measured.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    char* argv[] = {program.data(), nullptr};
    const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~Helper() {
    ::close(input_);
    int status;
    ::waitpid(pid_, &status, 0);
    ::close(output_);
  }

  void send(const json& message) {
    std::string line = message.dump() + "\n";
    if (::write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::runtime_error("write");
    }
  }

  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  // tools/call; returns the parsed result object.
  json callTool(const std::string& name, const json& arguments) {
    send({{"jsonrpc", "2.0"}, {"id", nextId_++}, {"method", "tools/call"},
          {"params", {{"name", name}, {"arguments", arguments}}}});
    return json::parse(readLine())["result"];
  }

  std::string readLine() {
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      char chunk[65536];
      ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) throw std::runtime_error("helper closed its output");
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  void initialize(const std::string& clientName = "claude-code") {
    send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
          {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                      {"clientInfo", {{"name", clientName}, {"version", "1"}}}}}});
    readLine();
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  }

 private:
  pid_t pid_;
  int input_;
  int output_;
  std::string buffer_;
  int64_t nextId_ = 1;
};

}  // namespace tarnwick::bench
