/*
 * Starts a program in an environment built from nothing, then waits on it, stops it or asks
 * whether it is up. The constructor makes the folders, launch points the child at them, and the
 * pid it returns goes to waitExit or terminate, which also reap the child. A caller that needs the
 * app running calls answers in between, which polls the single-instance socket in the same runtime
 * folder.
 */
#include "shell/BundleRun.h"

#include <QDeadlineTimer>
#include <QThread>

#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/SingleInstance.h"

namespace tarnwick::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

BundleRun::BundleRun() {
  for (const char* sub : {"home", "support", "run", "config"}) fs::create_directories(root / sub);
  // Owner-only access is what Qt and other users of XDG_RUNTIME_DIR expect of that folder.
  fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
}

fs::path BundleRun::builtProgram() {
  return fs::path(TARNWICK_BUILD_DIR) / "Tarnwick.app" / "Contents" / "MacOS" / "Tarnwick";
}

pid_t BundleRun::launch(const fs::path& program, const std::vector<std::string>& arguments,
                        const std::vector<std::string>& overrides, const fs::path& errors) const {
  // Nothing is inherited from the test's own environment. The cache alone lies outside the root,
  // in the build folder, so it outlives a run.
  std::vector<std::string> environment = {
      "HOME=" + home().string(),
      "TARNWICK_SUPPORT_DIR=" + support().string(),
      "XDG_RUNTIME_DIR=" + runtime().string(),
      "XDG_CONFIG_HOME=" + (root / "config").string(),
      "XDG_CACHE_HOME=" + (fs::path(TARNWICK_BUILD_DIR) / "test-cache").string(),
      "QT_QPA_PLATFORM=offscreen",
      "QT_QUICK_BACKEND=software",
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string(),
      "TZ=UTC",
      "LANG=C.UTF-8",
      "PATH=/usr/bin:/bin",
  };
  for (const std::string& entry : overrides) {
    const bool removal = entry.find('=') == std::string::npos;
    // The name keeps its "=", so removing "LANG" looks for "LANG=" and leaves an entry such as
    // "LANGUAGE=en" alone.
    const std::string name = removal ? entry + "=" : entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment, [&](const std::string& old) { return old.starts_with(name); });
    if (!removal) environment.push_back(entry);
  }
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = ::fork();
  // The child never leaves this block: execve replaces it, or _exit(127) ends it without running
  // the test process's exit handlers.
  if (pid == 0) {
    if (!errors.empty()) {
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      // The copy on descriptor 2 does not carry O_CLOEXEC, so it survives execve while fd is
      // closed.
      if (fd >= 0) ::dup2(fd, 2);
    }
    std::vector<char*> env;
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& entry : argv) args.push_back(const_cast<char*>(entry.c_str()));
    args.push_back(nullptr);
    ::execve(argv.front().c_str(), args.data(), env.data());
    ::_exit(127);
  }
  return pid;
}

int BundleRun::waitExit(pid_t pid, std::chrono::milliseconds limit) {
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  // A child ended by SIGTERM, signal 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int BundleRun::terminate(pid_t pid, std::chrono::milliseconds limit) {
  ::kill(pid, SIGTERM);
  return waitExit(pid, limit);
}

bool BundleRun::answers(const fs::path& support, std::chrono::milliseconds limit) const {
  const auto paths = SingleInstance::pathsFor(support, runtime().c_str(), ::geteuid());
  if (!paths) return false;
  QDeadlineTimer deadline(limit);
  while (!deadline.hasExpired()) {
    // Only once the app listens does the lock belong to it: before that a
    // claim could take the lock and turn the app itself into a second launch.
    if (fs::exists(paths->socket)) {
      SingleInstance asker(*paths);
      // The time left may reach 0 after the loop's check, so claim gets at least 1 ms.
      if (asker.claim(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 1))) ==
          SingleInstance::Outcome::handedOff)
        return true;
    }
    QThread::msleep(50);
  }
  return false;
}

std::string BundleRun::bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tarnwick::test
