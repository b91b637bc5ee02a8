// What the application costs while nobody touches it, on a desktop without a
// GPU: the real app on a virtual X server of the program's own (Xvfb offers
// OpenGL through Mesa's llvmpipe, the case of virtual machines and remote
// desktops), showing a 1,000-card board. Measured from outside, as a person's
// system monitor sees it: CPU per second of wall time (100 = one core) and
// resident memory, with the board at rest, with one agent working on a card
// (its trail and breathing dots animate), and with the window unmapped while
// the agent still works; then the time from SIGTERM to the process's exit.
//
// TARNWICK_APP names the program to measure (default: this build's bundle),
// so an older build can be measured in the same sitting; the scene graph is
// left to the app (QT_QUICK_BACKEND is removed from its environment).
// TARNWICK_BENCH_SECONDS sets each measuring window (default 10).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "../BenchEnvironment.h"
#include "../StoredBoard.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;


double measureSeconds() {
  const char* value = std::getenv("TARNWICK_BENCH_SECONDS");
  return value ? std::max(1.0, std::atof(value)) : 10.0;
}

fs::path appProgram() {
  if (const char* value = std::getenv("TARNWICK_APP"); value && *value) return value;
  return fs::path(TARNWICK_BIN_DIR) / ".." / "Tarnwick.app" / "Contents" / "MacOS" / "Tarnwick";
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int keepFd = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    if (!std::getenv("TARNWICK_BENCH_VERBOSE")) ::dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    ::execvpe(argv.front().c_str(), args.data(), env.data());
    ::_exit(127);
  }
  return pid;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// User plus system CPU time of all the process's threads, in seconds.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  // Fields after the name start at 3 (state); utime is 14, stime 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double residentMB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

// One sitting: Xvfb, the database and the app, shared by the benchmarks
// below in their order.
struct Sitting {
  fs::path root;
  pid_t xvfb = -1;
  std::string display;
  pid_t app = -1;
  std::string window;
  std::shared_ptr<TarnwickDatabase> database;
  std::string workingTaskId;
  std::string projectId;

  Sitting() {
    root = bench::isolateEnvironment("tarnwick-resting-bench");
    fs::create_directories(root / "config");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    startXvfb();
    fillBoard();
  }

  ~Sitting() {
    if (app > 0) {
      ::kill(app, SIGKILL);
      ::waitpid(app, nullptr, 0);
    }
    if (xvfb > 0) {
      ::kill(xvfb, SIGTERM);
      ::waitpid(xvfb, nullptr, 0);
    }
    database.reset();
    fs::remove_all(root);
  }

  void startXvfb() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1920x1080x24"},
                 {"PATH=/usr/bin:/bin"}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    display = ":" + number;
  }

  void fillBoard() {
    database = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(database);
    const bench::StoredBoard board = bench::fillStoredBoard(writer);
    projectId = board.projectId;
    // The in-progress lane's first card is the one the agent takes.
    workingTaskId = board.tasks[bench::StoredBoard::todo].id;
  }

  bool launch() {
    const std::vector<std::string> environment = {
        "HOME=" + (root).string(),
        "TARNWICK_SUPPORT_DIR=" + (root / "support").string(),
        "XDG_RUNTIME_DIR=" + (root / "run").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "DISPLAY=" + display,
        "QT_QPA_PLATFORM=xcb",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus").string(),
        "TZ=UTC",
        "LANG=C.UTF-8",
        "PATH=/usr/bin:/bin",
    };
    app = spawn({appProgram().string()}, environment);
    for (int i = 0; i < 600 && window.empty(); ++i) {
      std::this_thread::sleep_for(100ms);
      std::istringstream ids(run("DISPLAY=" + display + " xdotool search --onlyvisible --pid " +
                                 std::to_string(app) + " 2>/dev/null"));
      ids >> window;
    }
    return !window.empty();
  }

  // CPU per second (100 = one core) over the measuring window.
  double cpuPercent(double seconds) const {
    const double before = cpuSeconds(app);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuSeconds(app) - before) / wall;
  }

  void agentStartsWorking() {
    Writer writer(database);
    writer.ensureAgent("bench_agent", "Bench Agent", "BA", "6E52CC", std::nullopt);
    writer.startSession("bench-session", "bench_agent", "bench", "1.0", ::getpid(), root.string(), projectId);
    TaskUpdate update;
    update.assignee = TriState<std::string>::set("bench_agent");
    writer.updateTask(workingTaskId, update, "bench_agent");
  }

  void xdotool(const std::string& command) {
    run("DISPLAY=" + display + " xdotool " + command + " " + window + " >/dev/null 2>&1");
  }
};

std::unique_ptr<Sitting> sitting;

bool ready(benchmark::State& state) {
  if (!sitting) {
    sitting = std::make_unique<Sitting>();
    if (sitting->display == ":" || !sitting->launch()) {
      state.SkipWithError("the app showed no window on the virtual X server");
      return false;
    }
    // The board loads and draws its first frames.
    std::this_thread::sleep_for(6s);
  }
  if (sitting->app <= 0) {
    state.SkipWithError("the app is gone");
    return false;
  }
  return true;
}

void measure(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = measureSeconds();
    state.counters["cpu_pct"] = sitting->cpuPercent(seconds);
    state.counters["rss_MB"] = residentMB(sitting->app);
    state.SetIterationTime(seconds);
  }
}

void BoardAtRestVisible(benchmark::State& state) {
  if (!ready(state)) return;
  measure(state);
}
BENCHMARK(BoardAtRestVisible)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void OneAgentWorkingVisible(benchmark::State& state) {
  if (!ready(state)) return;
  sitting->agentStartsWorking();
  std::this_thread::sleep_for(3s);
  measure(state);
}
BENCHMARK(OneAgentWorkingVisible)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void OneAgentWorkingHidden(benchmark::State& state) {
  if (!ready(state)) return;
  sitting->xdotool("windowunmap --sync");
  std::this_thread::sleep_for(2s);
  measure(state);
  sitting->xdotool("windowmap --sync");
  std::this_thread::sleep_for(2s);
}
BENCHMARK(OneAgentWorkingHidden)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void QuitOnSigterm(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ::kill(sitting->app, SIGTERM);
    int status = 0;
    ::waitpid(sitting->app, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sitting->app = -1;
    state.counters["quit_ms"] = seconds * 1000.0;
    state.counters["exit_status"] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(QuitOnSigterm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tarnwick::sitting.reset();
  return 0;
}
