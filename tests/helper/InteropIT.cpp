// The helper driven by the official MCP TypeScript SDK client (Node), from
// tests/mcp/interop: the SDK's own framing, handshake and roots handling
// against ours, then a short working session.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Runs a Node script as a child process against the real helper binary and checks the JSON report
// it prints. The test looks for node, seeds a database with one project, then passes the script
// the helper's path, two project folders and a status file. Seeding has to come before the script
// starts, because the expected report names that project. The child's output and exit status come
// back together, and the status is checked before the output is parsed.
std::filesystem::path interopFolder() { return std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/mcp/interop"; }

// Tries two fixed paths in order and ignores PATH, so a node installed elsewhere counts as absent.
std::optional<std::string> findNode() {
  for (const char* candidate : {"/usr/bin/node", "/usr/local/bin/node"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

struct Finished {
  // Stays apart from every real exit status (0 to 255), so a child killed by a signal can't look
  // like a success.
  int status = -1;
  std::string output;
};

// Runs a program with arguments (no shell), collecting its standard output.
Finished runProgram(const std::vector<std::string>& argv, const std::filesystem::path& directory) {
  int out[2];
  // Close-on-exec keeps both original pipe ends out of the program. The copy dup2 makes at
  // descriptor 1 lacks that flag, so it survives execv.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  std::vector<char*> args;
  // execv takes mutable char pointers, so args points into these strings; copy must stay unchanged
  // until the exec.
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    // _exit skips the exit handlers inherited from the test process. Status 126 tells a folder
    // that couldn't be entered from 127, a program that couldn't be started.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  Finished finished;
  // The output is drained before waitpid: a child blocked on a full pipe would never exit if it
  // were waited for first.
  LineReader reader(out[0]);
  while (auto line = reader.readLine(std::chrono::seconds(120))) finished.output += *line + "\n";
  ::close(out[0]);
  int status;
  ::waitpid(pid, &status, 0);
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return finished;
}

class InteropIT : public TempEnvTest {};

TEST_F(InteropIT, SdkClientListsCallsAndClosesCleanly) {
  auto node = findNode();
  ASSERT_TRUE(node) << "Node.js is needed (scripts/install-deps installs it)";
  ASSERT_TRUE(std::filesystem::exists(interopFolder() / "node_modules/@modelcontextprotocol/sdk"))
      << "run scripts/install-deps to install the MCP SDK into tests/mcp/interop";

  auto project = root() / "work" / "My App";
  std::filesystem::create_directories(project);
  {
    auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
    Writer(db).createProject("Interop", project.string(), std::string("IO"), "human");
  }
  auto newProject = root() / "work" / "session";
  std::filesystem::create_directories(newProject);
  auto statusFile = root() / "helper-status";
  Finished run = runProgram({*node, (interopFolder() / "interop.mjs").string(), binPath("tarnwick-mcp").string(),
                             project.string(), newProject.string(), statusFile.string()},
                            interopFolder());
  ASSERT_EQ(run.status, 0) << run.output;
  json seen = json::parse(run.output);
  EXPECT_EQ(seen["tools"].size(), 11u);
  EXPECT_EQ(seen["project"], (json{{"key", "IO"}, {"name", "Interop"}, {"repo_path", project.string()}}));
  EXPECT_EQ(seen["summary"], "Loaded Interop (IO): 0 open, 0 in progress, 0 open bugs.");
  EXPECT_EQ(seen["rootsAsked"], 1);
  EXPECT_EQ(seen["unknownTool"],
            json::parse(R"({"content":[{"type":"text","text":"Unknown tool \"no_such_tool\"."}],"isError":true})"));
  EXPECT_EQ(seen["session"], json::array({"Created Session (SE).", "Added 2 tasks: SE-1, SE-2.",
                                         "Claimed SE-1: Build the thing.", "Updated SE-1.", "criteria ticked",
                                         "1 result for \"polish\"."}));
  EXPECT_EQ(readFile(statusFile), "0\n");
}

}  // namespace
}  // namespace tarnwick::test
