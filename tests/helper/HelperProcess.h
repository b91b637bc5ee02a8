#pragma once
// The real tarnwick-mcp binary started as a child process with its standard
// input and output on pipes, spoken to in newline-delimited JSON.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LineReader.h"
#include "support/TempEnv.h"

namespace tarnwick::test {

// The real helper binary on pipes. The environment is this process's own with
// `overrides` applied (an absent value removes the variable). `user`, when
// given, is the user (and group) id the helper runs as: tests run as root,
// whom no permission stops.
class HelperProcess {
 public:
  explicit HelperProcess(const std::map<std::string, std::optional<std::string>>& overrides = {},
                         const std::optional<std::filesystem::path>& workingDirectory = std::nullopt,
                         std::filesystem::path program = binPath("tarnwick-mcp"),
                         std::optional<uid_t> user = std::nullopt) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : overrides) {
      if (value) {
        env[name] = *value;
      } else {
        env.erase(name);
      }
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string programText = program.string();
    std::string dir = workingDirectory ? workingDirectory->string() : std::string();

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(125);
      if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
      char* argv[] = {programText.data(), nullptr};
      ::execve(programText.c_str(), argv, envp.data());
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    reader_ = LineReader(output_);
  }

  ~HelperProcess() {
    closeInput();
    if (pid_ > 0 && !exitStatus_) {
      ::kill(pid_, SIGKILL);
      int status;
      ::waitpid(pid_, &status, 0);
    }
    if (output_ >= 0) ::close(output_);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  pid_t pid() const { return pid_; }

  void sendLine(const std::string& line) { writeAll(input_, line + "\n"); }
  void send(const nlohmann::json& message) { sendLine(message.dump()); }

  std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return reader_.readLine(timeout);
  }
  // The next line as JSON; throws when none arrives in time.
  nlohmann::json readMessage(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    auto line = readLine(timeout);
    if (!line) throw std::runtime_error("no message from the helper");
    return nlohmann::json::parse(*line);
  }

  // Sends a request and returns the response with the same id, answering
  // roots/list requests on the way with `roots` (as file URIs or whatever
  // the test gives) unless `rootsError` is set.
  nlohmann::json request(const nlohmann::json& id, const std::string& method,
                         const nlohmann::json& params = nlohmann::json::object()) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    for (;;) {
      nlohmann::json message = readMessage();
      if (message.contains("method") && message["method"] == "roots/list" && message.contains("id")) {
        ++rootsRequests;
        if (rootsError) {
          send({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"error", {{"code", -32601}, {"message", "no roots"}}}});
        } else {
          nlohmann::json list = nlohmann::json::array();
          for (const auto& uri : roots) list.push_back({{"uri", uri}});
          send({{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", {{"roots", list}}}});
        }
        continue;
      }
      if (message.contains("id") && message["id"] == id) return message;
    }
  }

  // initialize with the given client name, then notifications/initialized.
  nlohmann::json initialize(const std::string& clientName, bool withRoots = true,
                            const std::string& protocolVersion = "2025-06-18") {
    nlohmann::json capabilities = nlohmann::json::object();
    if (withRoots) capabilities["roots"] = {{"listChanged", true}};
    auto answer = request(0, "initialize",
                          {{"protocolVersion", protocolVersion},
                           {"capabilities", capabilities},
                           {"clientInfo", {{"name", clientName}, {"version", "1.2.3"}}}});
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    return answer;
  }

  // tools/call; returns the result object.
  nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments = nlohmann::json::object()) {
    auto answer = request(nextId_++, "tools/call", {{"name", name}, {"arguments", arguments}});
    if (!answer.contains("result")) throw std::runtime_error("tools/call failed: " + answer.dump());
    return answer["result"];
  }

  void closeInput() {
    if (input_ >= 0) {
      ::close(input_);
      input_ = -1;
    }
  }

  // Closes the input and waits for the exit; returns the exit status, or -1
  // when the process did not exit normally within the timeout.
  int waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    closeInput();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitStatus_) {
      int status;
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      ::usleep(10000);
    }
    return *exitStatus_;
  }

  std::vector<std::string> roots;
  bool rootsError = false;
  int rootsRequests = 0;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  LineReader reader_{-1};
  int64_t nextId_ = 100;
  std::optional<int> exitStatus_;
};

}  // namespace tarnwick::test
