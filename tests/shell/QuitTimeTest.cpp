// The real app ends promptly on SIGTERM with a large board loaded, and what
// it wrote before is on disk afterwards.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "shell/BundleRun.h"
#include "support/MachineLoad.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fills the board as a busy project looks: 1,000 cards over the lanes.
std::string fillBoard(const fs::path& databaseFile) {
  auto database = TarnwickDatabase::open(databaseFile);
  Writer writer(database);
  const std::string project = writer.createProject("Busy", std::nullopt, "BU", "human").project.id;
  std::vector<Task> made;
  std::vector<TaskInput> batch;
  for (int i = 0; i < 1000; ++i) {
    batch.emplace_back("Task number " + std::to_string(i + 1) + " with a title of ordinary length");
    if (batch.size() == 50) {
      for (Task& task : writer.addTasks(project, batch, "human")) made.push_back(std::move(task));
      batch.clear();
    }
  }
  TaskUpdate update;
  update.status = TaskStatus::inProgress;
  for (size_t i = 0; i < 200; ++i) writer.updateTask(made[i].id, update, "human");
  return project;
}

TEST(QuitTime, SigtermEndsTheAppShowingALargeBoardPromptly) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  BundleRun run;
  const fs::path databaseFile = run.support() / "tarnwick.sqlite";
  fillBoard(databaseFile);

  const pid_t pid = run.launch(BundleRun::builtProgram());
  ASSERT_GT(pid, 0);
  // Up, with the board's first load and frames behind it: the app answers
  // on its socket once its event loop runs, and again after the frames.
  ASSERT_TRUE(run.answers(120s));
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(run.answers(120s));

  const auto start = std::chrono::steady_clock::now();
  const int status = BundleRun::terminate(pid, 60s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(status, 0);
  // The goal is 300 ms on an idle machine (bench/app/RestingCost); the bound
  // leaves room for a test machine while still failing a quit that waits on
  // timers, children or a torn-down scene, and widens on a loaded machine.
  const auto bound = allowForLoad(1000ms);
  EXPECT_LT(took, bound) << "quit took " << took.count() << " ms";
  std::cout << "quit took " << took.count() << " ms (bound " << bound.count() << " ms)\n";

  // The database opens cleanly with every card.
  SQLite::Database db(databaseFile.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM tasks").getInt(), 1000);
}

// A repository at `folder` whose main branch holds `commits` commits, each
// naming a task of `prefix`, made in one go by git fast-import.
void makeRepository(const fs::path& folder, const std::string& prefix, int commits) {
  fs::create_directories(folder);
  const fs::path stream = folder.parent_path() / (folder.filename().string() + ".import");
  {
    std::ofstream out(stream, std::ios::binary);
    for (int i = 1; i <= commits; ++i) {
      const std::string message = prefix + "-" + std::to_string(i % 400 + 1) + " change number " + std::to_string(i) + "\n";
      out << "commit refs/heads/main\ncommitter Dev <dev@example.com> " << 1700000000 + i * 60 << " +0000\n"
          << "data " << message.size() << "\n" << message << "M 644 inline file.txt\ndata " << std::to_string(i).size()
          << "\n" << i << "\n\n";
    }
  }
  const std::string git = "git -C '" + folder.string() + "' ";
  ASSERT_EQ(std::system((git + "init -q -b main && " + git + "fast-import --quiet < '" + stream.string() + "' && " + git +
                         "checkout -q main")
                            .c_str()),
            0);
}

// Transcripts as an agent leaves them under ~/.claude/projects: `files`
// sessions of `lines` answers each, worked in `cwd`.
void writeTranscripts(const fs::path& home, const fs::path& cwd, int files, int lines) {
  const fs::path folder = home / ".claude" / "projects" / cwd.filename();
  fs::create_directories(folder);
  for (int f = 0; f < files; ++f) {
    std::ofstream out(folder / ("session-" + std::to_string(f) + ".jsonl"), std::ios::binary);
    for (int l = 0; l < lines; ++l) {
      const std::string id = cwd.filename().string() + "-" + std::to_string(f) + "-" + std::to_string(l);
      out << R"({"type":"assistant","cwd":")" << cwd.string() << R"(","sessionId":"s-)" << f
          << R"(","timestamp":"2026-03-01T10:00:00.000Z","requestId":"req-)" << id << R"(","message":{"id":")" << id
          << R"(","model":"claude-opus-4-8","content":[],"usage":{"input_tokens":100,"output_tokens":1}}})" << "\n";
    }
  }
}

// An agent with the helper open in `cwd`: initialised, one tool call made,
// its input kept open until the end.
class ConnectedAgent {
 public:
  ConnectedAgent(const BundleRun& run, const fs::path& cwd) {
    int input[2];
    if (::pipe(input) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(input[0], 0);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::close(input[1]);
      if (::chdir(cwd.c_str()) != 0) ::_exit(127);
      ::setenv("HOME", run.home().c_str(), 1);
      ::setenv("TARNWICK_SUPPORT_DIR", run.support().c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", run.runtime().c_str(), 1);
      const fs::path helper = BundleRun::builtProgram().parent_path().parent_path() / "Helpers" / "tarnwick-mcp";
      ::execl(helper.c_str(), "tarnwick-mcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    input_ = input[1];
    const std::string lines =
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"claude-code","version":"2.0.0"}}})"
        "\n"
        R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
        "\n"
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_context","arguments":{}}})"
        "\n";
    [[maybe_unused]] const ssize_t written = ::write(input_, lines.data(), lines.size());
  }
  ~ConnectedAgent() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) BundleRun::waitExit(pid_, 30s);
  }
  ConnectedAgent(const ConnectedAgent&) = delete;
  ConnectedAgent& operator=(const ConnectedAgent&) = delete;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// The world quitting met in use: linked repositories with long histories
// being scanned, the usage import on with transcripts to read, agents
// connected. Quitting drops the scans and the import instead of waiting.
TEST(QuitTime, SigtermEndsTheAppPromptlyWhileRepositoriesAndUsageAreScanned) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  BundleRun run;
  const fs::path databaseFile = run.support() / "tarnwick.sqlite";
  std::vector<fs::path> repositories;
  {
    auto database = TarnwickDatabase::open(databaseFile);
    Writer writer(database);
    for (const std::string prefix : {"AL", "BE", "GA"}) {
      const fs::path repository = run.root / ("repo-" + prefix);
      makeRepository(repository, prefix, 3000);
      writer.createProject("Repo " + prefix, repository.string(), prefix, "human");
      writeTranscripts(run.home(), repository, 20, 2000);
      repositories.push_back(repository);
    }
    writer.setSetting("usage.tracking_enabled", "1");
    writer.setSetting("usage.first_run_prompted", "1");
  }
  std::vector<std::unique_ptr<ConnectedAgent>> agents;
  for (const fs::path& repository : repositories) agents.push_back(std::make_unique<ConnectedAgent>(run, repository));

  std::vector<std::chrono::milliseconds> times;
  for (int round = 0; round < 3; ++round) {
    const pid_t pid = run.launch(BundleRun::builtProgram());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(run.answers(120s));
    // The window has appeared: the git scans and the usage import start.
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    const int status = BundleRun::terminate(pid, 60s);
    times.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
    EXPECT_EQ(status, 0);
  }
  const auto bound = allowForLoad(300ms);
  for (const auto took : times) {
    EXPECT_LT(took, bound) << "quit took " << took.count() << " ms";
    std::cout << "quit in the busy world took " << took.count() << " ms (bound " << bound.count() << " ms)\n";
  }
  SQLite::Database db(databaseFile.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
}

}  // namespace
}  // namespace tarnwick::test
