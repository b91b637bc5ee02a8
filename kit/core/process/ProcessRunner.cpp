/*
 * Runs a program by absolute path, without a shell, and collects its standard output and exit
 * status. The public functions all go through runUntil, which makes a pipe, spawns the child,
 * reads the pipe to its end and only then waits for the exit; waiting first could hang once the
 * child fills the pipe. An optional deadline, fixed as a point in time, covers both the reading
 * and the waiting. An empty optional means no child was started, while an exit status of -1 means
 * one was started but gave no normal exit code.
 */
#include "core/process/ProcessRunner.h"
#include "core/process/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnwick::ProcessRunner {

namespace {

using Fd = UniqueFd;

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  // Set only after the matching init succeeds, because destroying an object that was never
  // initialised is undefined. prepare() can therefore return at any step and leave the cleanup to
  // the destructor.
  bool actionsReady = false;
  bool attributesReady = false;
  ~SpawnSetup() {
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    if (attributesReady) posix_spawnattr_destroy(&attributes);
  }
};

// The child's environment: ours without the removed names, with the
// overrides replacing or adding entries.
std::vector<std::string> childEnvironment(const std::map<std::string, std::string>& overrides,
                                          const std::set<std::string, std::less<>>& removed) {
  // Inherited entries named in either collection are skipped, then the overrides are appended
  // unconditionally. A name in both is thus set to its override, not removed, and no overridden
  // name appears twice.
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto eq = entry.find('=');
    std::string_view name = entry.substr(0, eq);
    if (overrides.count(std::string(name)) || removed.count(name)) continue;
    entries.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

// The result borrows the strings' own buffers and ends with the null pointer that argv and envp
// require. The vector passed in must outlive the result and stay unmodified while it is used.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (auto& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

// File actions run in the child in the order they are added. The duplicate onto standard output
// must precede the closing of descriptors from 3 up, which would otherwise close outputFd first.
// The duplicate does not inherit close-on-exec, so it survives the exec.
bool prepare(SpawnSetup& setup, int outputFd) {
  if (posix_spawn_file_actions_init(&setup.actions) != 0) return false;
  setup.actionsReady = true;
  if (posix_spawnattr_init(&setup.attributes) != 0) return false;
  setup.attributesReady = true;

  auto* a = &setup.actions;
  if (posix_spawn_file_actions_addopen(a, STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0) return false;
  if (posix_spawn_file_actions_adddup2(a, outputFd, STDOUT_FILENO) != 0) return false;
  if (posix_spawn_file_actions_addopen(a, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0) return false;
  // Nothing of ours (database files, sockets, other children's pipes) leaks
  // into a program we do not control.
  if (posix_spawn_file_actions_addclosefrom_np(a, STDERR_FILENO + 1) != 0) return false;

  // The helper ignores SIGPIPE; an ignored signal survives exec, and a child
  // such as git expects the default behaviour. The mask is reset for the same
  // reason.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  if (posix_spawnattr_setsigdefault(&setup.attributes, &all) != 0) return false;
  if (posix_spawnattr_setsigmask(&setup.attributes, &none) != 0) return false;
  // Without these flags posix_spawn ignores the signal set and mask stored above.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  return posix_spawnattr_setflags(&setup.attributes, flags) == 0;
}

// Returns once every copy of the write end is closed, or on a read error; what was read until then
// stays in the output.
void readToEnd(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return;
    } else if (errno != EINTR) {
      return;
    }
  }
}

// Blocks until the child is reaped, retrying when a signal interrupts the call. Death by a signal
// and a failing waitpid both give -1.
int waitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Milliseconds left until the deadline, for poll(): -1 without one.
int remainingMilliseconds(const Deadline& deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0, so poll() only checks; a negative value would make it wait
  // forever.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reads until the end of output or the deadline; false when the deadline came first.
bool readUntil(int fd, std::string& out, const Deadline& deadline) {
  if (!deadline) {
    readToEnd(fd, out);
    return true;
  }
  char buffer[65536];
  for (;;) {
    // End of output also wakes poll(), as a hang-up that needs no request; the read then returns
    // 0.
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, remainingMilliseconds(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      // A failure other than an interruption counts as the end of output, not as a timeout, so the
      // caller still waits for the exit status.
      return true;
    }
    if (ready == 0) return false;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR) {
      return true;
    }
  }
}

// Waits for the exit until the deadline; kills the child when it comes first.
int waitOrKill(pid_t pid, const Deadline& deadline) {
  if (!deadline) return waitForExit(pid);
  for (;;) {
    int status = 0;
    // Checked before the clock, so a child that has already exited keeps its real status even when
    // the deadline has just passed.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= *deadline) break;
    // waitpid has no timeout, hence the polling; an exit may be noticed about 5 ms late.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  // SIGKILL cannot be caught, so this wait is for reaping, without which a zombie would remain.
  // The result is -1 even if the child exited by itself just before the signal.
  waitForExit(pid);
  return -1;
}

std::optional<ProcessResult> runUntil(const std::filesystem::path& executable,
                                      const std::vector<std::string>& arguments,
                                      const std::map<std::string, std::string>& environmentOverrides,
                                      const std::set<std::string, std::less<>>& removedVariables,
                                      const Deadline& deadline) {
  if (executable.empty() || !executable.is_absolute()) return std::nullopt;

  int ends[2];
  // Close-on-exec keeps both ends out of programs that other threads may start meanwhile.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Fd readEnd(ends[0]);
  Fd writeEnd(ends[1]);

  SpawnSetup setup;
  if (!prepare(setup, writeEnd.get())) return std::nullopt;

  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(executable.string());
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env = childEnvironment(environmentOverrides, removedVariables);
  // Taken only after argv and env are complete, since growing either vector could move its strings
  // and leave the pointers dangling.
  std::vector<char*> argvPointers = pointers(argv);
  std::vector<char*> envPointers = pointers(env);

  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argvPointers[0], &setup.actions, &setup.attributes, argvPointers.data(),
                         envPointers.data());
  if (rc != 0) return std::nullopt;

  // Our copy of the write end must go, or the read below never sees the end.
  writeEnd.reset();
  ProcessResult result;
  const bool ended = readUntil(readEnd.get(), result.standardOutput, deadline);
  // After a read error the child may still be writing. With the read end closed its next write
  // fails instead of blocking on a full pipe, which would stall the wait below.
  readEnd.reset();
  if (!ended) {
    ::kill(pid, SIGKILL);
    waitForExit(pid);
    // Output that arrived before the deadline is kept, so a caller must look at the status to tell
    // a cut result from a full one.
    result.exitStatus = -1;
    return result;
  }
  // A child can close its output and keep running, so the same deadline still applies here.
  result.exitStatus = waitOrKill(pid, deadline);
  return result;
}

}  // namespace

std::optional<ProcessResult> run(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environmentOverrides) {
  return runUntil(executable, arguments, environmentOverrides, {}, std::nullopt);
}

std::optional<ProcessResult> runWithout(const std::filesystem::path& executable,
                                        const std::vector<std::string>& arguments,
                                        const std::set<std::string, std::less<>>& removedVariables,
                                        const std::map<std::string, std::string>& environmentOverrides) {
  return runUntil(executable, arguments, environmentOverrides, removedVariables, std::nullopt);
}

std::optional<ProcessResult> run(const std::filesystem::path& executable,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environmentOverrides,
                                 std::chrono::milliseconds timeout) {
  // The clock starts before the spawn, so starting the child uses up part of the timeout.
  return runUntil(executable, arguments, environmentOverrides, {}, std::chrono::steady_clock::now() + timeout);
}

bool isExecutableFile(const std::filesystem::path& file) {
  if (file.empty()) return false;
  struct stat info {};
  // Directories usually carry execute permission too, so the check for a regular file is needed.
  // stat follows symbolic links, so a link to a program is accepted.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return ::access(file.c_str(), X_OK) == 0;
}

}  // namespace tarnwick::ProcessRunner
