// The process runner against real child processes.
#include "core/process/ProcessRunner.h"

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using test::binPath;

std::optional<ProcessResult> probe(std::vector<std::string> args,
                                   const std::map<std::string, std::string>& env = {}) {
  return ProcessRunner::run(binPath("ProcessProbe"), args, env);
}

TEST(ProcessRunner, PassesEachArgumentUntouchedWithoutAShell) {
  auto result = probe({"args", "two words", "$HOME", "a;b|c", "'quoted'", "", "`id`"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exitStatus, 0);
  EXPECT_EQ(result->standardOutput, "two words\n$HOME\na;b|c\n'quoted'\n\n`id`\n");
}

TEST(ProcessRunner, ReportsTheExitStatusWithTheOutput) {
  auto result = probe({"exit", "7"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exitStatus, 7);
  EXPECT_FALSE(result->succeeded());
  EXPECT_EQ(result->standardOutput, "bye\n");
}

TEST(ProcessRunner, ProgramsThatCannotStartGiveNone) {
  test::TempDir dir;
  test::writeFile(dir / "not-executable", "#!/bin/sh\necho hi\n");
  EXPECT_FALSE(ProcessRunner::run(dir / "missing", {}));
  EXPECT_FALSE(ProcessRunner::run(dir / "not-executable", {}));
  // No search on PATH: a bare name or a relative path never starts anything.
  EXPECT_FALSE(ProcessRunner::run("sh", {"-c", "true"}));
  EXPECT_FALSE(ProcessRunner::run("", {}));
}

TEST(ProcessRunner, ReadsOutputLargerThanAPipeToItsEnd) {
  auto result = probe({"flood-out", "5000000"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exitStatus, 0);
  EXPECT_EQ(result->standardOutput.size(), 5000000u);
}

TEST(ProcessRunner, AFloodOnStandardErrorNeverBlocksTheChild) {
  auto result = probe({"flood-err", "5000000"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->standardOutput, "done\n");
}

TEST(ProcessRunner, ChildGetsOnlyTheThreeStandardDescriptors) {
  // A descriptor opened without close-on-exec would leak into a plain fork+exec.
  int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 0);
  auto result = probe({"fds"});
  ::close(leaky);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->standardOutput, "0\n1\n2\n");
}

TEST(ProcessRunner, StandardInputIsEmpty) {
  auto result = probe({"stdin"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->standardOutput, "0\n");
}

TEST(ProcessRunner, OverridesAreAddedToTheInheritedEnvironment) {
  test::ScopedEnv inherited("TARNWICK_PROBE_INHERITED", "from parent");
  test::ScopedEnv replaced("TARNWICK_PROBE_REPLACED", "old");
  auto a = probe({"env", "TARNWICK_PROBE_INHERITED"}, {{"TARNWICK_PROBE_REPLACED", "new"}});
  auto b = probe({"env", "TARNWICK_PROBE_REPLACED"}, {{"TARNWICK_PROBE_REPLACED", "new"}});
  auto c = probe({"env", "TARNWICK_PROBE_ADDED"}, {{"TARNWICK_PROBE_ADDED", "x=y"}});
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->standardOutput, "from parent\n");
  EXPECT_EQ(b->standardOutput, "new\n");
  EXPECT_EQ(c->standardOutput, "x=y\n");
}

TEST(ProcessRunner, AnIgnoredSigpipeIsNotPassedOn) {
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  auto result = probe({"signal-pipe"});
  std::signal(SIGPIPE, previous);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->standardOutput, "default\n");
}

TEST(ProcessRunner, TimeOutKillsAndReapsAChildThatNeverEnds) {
  test::TempDir dir;
  // The grandchild keeps the output open, so the end of output never comes
  // either. The limit leaves a busy machine time to start the shell and see
  // its first line out; the grandchild outlives it by far, so a run that
  // waited for the end of output could not pass.
  const auto script = dir / "hang";
  test::writeFile(script, "#!/bin/sh\necho started\nsleep 60 &\nexec sleep 120\n");
  ::chmod(script.c_str(), 0755);
  const auto start = std::chrono::steady_clock::now();
  auto result = ProcessRunner::run(script, {}, {}, std::chrono::seconds(3));
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exitStatus, -1);
  EXPECT_EQ(result->standardOutput, "started\n");
  EXPECT_LT(took, std::chrono::seconds(45));

  auto quick = ProcessRunner::run(binPath("ProcessProbe"), {"exit", "3"}, {}, std::chrono::seconds(10));
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->exitStatus, 3);
  EXPECT_EQ(quick->standardOutput, "bye\n");
}

}  // namespace
}  // namespace tarnwick
