#include "model/HelperProbe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtConcurrent/QtConcurrent>
#include <nlohmann/json.hpp>

#include "core/process/UniqueFd.h"
#include "data/Identifiers.h"

extern char** environ;

namespace tarnwick::HelperProbe {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto terminateGrace = std::chrono::milliseconds(500);
// A line longer than this is noise, not an answer: dropped, reading goes on.
constexpr size_t maximumLineBytes = 16 * 1024 * 1024;

using Fd = UniqueFd;

// A folder only this user can enter: it must be a real directory (not a
// link) owned by us; its mode is tightened to 0700.
bool isPrivateFolder(const fs::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
  if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// $XDG_RUNTIME_DIR when it is an absolute private folder, else
// <temp>/tarnwick-<uid> made with mode 0700.
std::optional<fs::path> scratchBase() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    if (isPrivateFolder(runtime)) return fs::path(runtime);
  }
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  if (error) temp = "/tmp";
  const fs::path base = temp / ("tarnwick-" + std::to_string(::geteuid()));
  if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!isPrivateFolder(base)) return std::nullopt;
  return base;
}

std::string upperCaseUUID() {
  std::string text = Identifiers::make();
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A fresh folder that nobody else could have prepared: exclusive mkdir.
std::optional<fs::path> makeScratchFolder() {
  const auto base = scratchBase();
  if (!base) return std::nullopt;
  for (int attempt = 0; attempt < 4; ++attempt) {
    fs::path folder = *base / ("tarnwick-probe-" + upperCaseUUID());
    if (::mkdir(folder.c_str(), 0700) == 0) return folder;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> childEnvironment(const std::optional<fs::path>& scratch) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "TARNWICK_SUPPORT_DIR=", 21) == 0) continue;
    entries.emplace_back(*e);
  }
  // Without a scratch folder the helper still must not see the person's
  // database: point it at a path that cannot be made.
  entries.push_back("TARNWICK_SUPPORT_DIR=" + (scratch ? scratch->string() : std::string("/nonexistent/tarnwick-probe")));
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

// Writes everything, or stops quietly when the child closed its input. A
// SIGPIPE raised here is kept from the process: blocked on this thread and
// taken off the pending set before the mask is restored.
void writeQuietly(int fd, const std::string& data) {
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  bool broken = false;
  for (size_t done = 0; done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      broken = errno == EPIPE;
      break;
    }
  }
  if (broken) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &zero) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// The tool count when `line` is the answer to tools/list (id 2).
std::optional<int> toolCountIn(const std::string& line) {
  const auto message = nlohmann::json::parse(line, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  auto id = message.find("id");
  if (id == message.end() || !id->is_number_integer() || id->get<int64_t>() != 2) return std::nullopt;
  auto result = message.find("result");
  if (result == message.end() || !result->is_object()) return std::nullopt;
  auto tools = result->find("tools");
  if (tools == result->end() || !tools->is_array()) return std::nullopt;
  for (const auto& tool : *tools) {
    if (!tool.is_object()) return std::nullopt;
  }
  return static_cast<int>(tools->size());
}

// Reads lines until the answer or the deadline; none when time ran out or
// the child closed its output first.
std::optional<int> readAnswer(int fd, Clock::time_point deadline) {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t start = 0;
    std::optional<int> answer;
    for (size_t end; !answer && (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
      answer = toolCountIn(buffer.substr(start, end - start));
    }
    if (answer) return answer;
    buffer.erase(0, start);
    if (buffer.size() > maximumLineBytes) buffer.clear();
  }
}

// Asks the child to stop, then makes sure it has, and reaps it.
void endChild(pid_t pid) {
  ::kill(pid, SIGTERM);
  const auto giveUp = Clock::now() + terminateGrace;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    if (Clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string requests() {
  using nlohmann::json;
  const json initialize = {{"jsonrpc", "2.0"},
                           {"id", 1},
                           {"method", "initialize"},
                           {"params",
                            {{"protocolVersion", "2024-11-05"},
                             {"capabilities", json::object()},
                             {"clientInfo", {{"name", "tarnwick-app-test"}, {"version", "1.0"}}}}}};
  const json initialized = {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}};
  const json list = {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}};
  return initialize.dump() + "\n" + initialized.dump() + "\n" + list.dump() + "\n";
}

Outcome exchange(const std::string& command, double timeoutSeconds, const std::optional<fs::path>& scratch) {
  int input[2], output[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return {false, 0, "Couldn't start the helper: " + std::string(std::strerror(errno))};
  Fd inputRead(input[0]), inputWrite(input[1]);
  if (::pipe2(output, O_CLOEXEC) != 0) return {false, 0, "Couldn't start the helper: " + std::string(std::strerror(errno))};
  Fd outputRead(output[0]), outputWrite(output[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
  // Standard error is never read, so it must not be a pipe that could fill.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv{command};
  std::vector<std::string> env = childEnvironment(scratch);
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(env);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, command.c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return {false, 0, "Couldn't start the helper: " + std::string(std::strerror(rc))};

  inputRead.reset();
  outputWrite.reset();
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
  writeQuietly(inputWrite.get(), requests());
  const std::optional<int> count = readAnswer(outputRead.get(), deadline);
  inputWrite.reset();
  endChild(pid);

  if (!count) return {false, 0, "The helper didn't answer in time."};
  if (*count == expectedToolCount) {
    return {true, *count, "Connected \u2014 " + std::to_string(*count) + " tools ready."};
  }
  return {false, *count, "Answered with " + std::to_string(*count) + " tools (expected 11)."};
}

}  // namespace

Outcome probe(const std::string& command, double timeoutSeconds) {
  const std::optional<fs::path> scratch = makeScratchFolder();
  Outcome outcome = exchange(command, timeoutSeconds, scratch);
  if (scratch) {
    // remove_all removes links themselves, never what they point at.
    std::error_code ignored;
    fs::remove_all(*scratch, ignored);
  }
  return outcome;
}

QFuture<Outcome> run(QThreadPool& pool, const std::string& command, double timeoutSeconds) {
  return QtConcurrent::run(&pool, [command, timeoutSeconds] { return probe(command, timeoutSeconds); });
}

}  // namespace tarnwick::HelperProbe
