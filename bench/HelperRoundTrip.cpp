// What an agent waits for: the helper's start to its first tools/list answer
// (a fresh process on an existing database each time), and one get_context
// round trip over the pipes on a project with 1,000 tasks.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"

namespace {

using namespace tarnwick;
using nlohmann::json;

constexpr int taskCount = 1000;

// A temp home, support folder and runtime folder for the whole run, so the
// benchmark never touches the real user's files; filled once with a project
// of 1,000 tasks.
struct Environment {
  std::filesystem::path root;
  std::filesystem::path project;

  Environment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-helper-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "run");
    setenv("HOME", root.c_str(), 1);
    setenv("TARNWICK_SUPPORT_DIR", (root / "support").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    project = root / "work";
    std::filesystem::create_directories(project);

    auto db = TarnwickDatabase::open(root / "support" / "tarnwick.sqlite");
    Writer writer(db);
    auto created = writer.createProject("Bench", project.string(), std::string("BN"), "human").project;
    for (int batch = 0; batch < taskCount / 50; ++batch) {
      std::vector<TaskInput> items;
      for (int i = 0; i < 50; ++i) {
        items.emplace_back("Task " + std::to_string(batch * 50 + i), "Some description", i % 4, TaskType::feature,
                           i % 5 == 0 ? TaskStatus::backlog : TaskStatus::todo, std::nullopt, std::nullopt,
                           std::vector<std::string>{"criterion"});
      }
      writer.addTasks(created.id, items, "human");
    }
  }
  ~Environment() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

Environment& environment() {
  static Environment env;
  return env;
}

std::filesystem::path helperPath() { return std::filesystem::path(TARNWICK_BIN_DIR) / "tarnwick-mcp"; }

// The helper on pipes, started in the project folder.
class Helper {
 public:
  Helper() {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    std::string program = helperPath().string();
    std::string folder = environment().project.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      char* argv[] = {program.data(), nullptr};
      ::execv(program.c_str(), argv);
      ::_exit(127);
    }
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

  void initialize() {
    send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
          {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                      {"clientInfo", {{"name", "claude-code"}, {"version", "1"}}}}}});
    readLine();
    send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
  }

 private:
  pid_t pid_;
  int input_;
  int output_;
  std::string buffer_;
};

void BM_StartToFirstToolsList(benchmark::State& state) {
  environment();
  for (auto _ : state) {
    Helper helper;
    helper.initialize();
    helper.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
    std::string answer = helper.readLine();
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_StartToFirstToolsList)->Unit(benchmark::kMillisecond);

void BM_GetContextRoundTrip1000Tasks(benchmark::State& state) {
  environment();
  Helper helper;
  helper.initialize();
  int64_t id = 1;
  size_t bytes = 0;
  for (auto _ : state) {
    helper.send({{"jsonrpc", "2.0"}, {"id", id++}, {"method", "tools/call"},
                 {"params", {{"name", "get_context"}, {"arguments", json::object()}}}});
    std::string answer = helper.readLine();
    bytes = answer.size();
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetContextRoundTrip1000Tasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
