// Two processes claiming from one database file at the same time.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "WriterFixture.h"

namespace tarnwick::test {
namespace {

// A child process whose standard output is read through a pipe.
class Child {
 public:
  // Starts the program given in argv[0] with its output going into a pipe. The object owns the
  // process and the read end until finish() or the destructor releases them.
  explicit Child(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      // Standard output now refers to the pipe, so the child needs neither of the original
      // descriptors.
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      // execv needs a null pointer after the last argument.
      args.push_back(nullptr);
      execv(args[0], args.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
      // parent, and 127 makes finish() report a failure.
      _exit(127);
    }
    // The parent must give up its write end, or read() in finish() would never see the end of the
    // output.
    close(fds[1]);
    out_ = fds[0];
  }
  // Does nothing after finish(), which sets both members to -1. Otherwise the read end is closed
  // first, so a child still writing gets an error instead of blocking on a full pipe while it is
  // waited for.
  ~Child() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Reads the output to its end, then waits; returns the exit status.
  int finish(std::string& output) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(out_, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(out_);
    out_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class WriterClaimIT : public WriterFixture {};

TEST_F(WriterClaimIT, TwoProcessesNeverClaimTheSameTask) {
  const Project p = makeProject("TA", 1);
  constexpr int taskCount = 300;
  for (int batch = 0; batch < taskCount / 50; ++batch) {
    writer.addTasks(p.id, std::vector<TaskInput>(50, todo("work")), "human");
  }

  const std::string claimer = binPath("TaskClaimer").string();
  const std::string file = database->path().string();
  // Both children are started before either is read, so that their claims can overlap.
  Child first({claimer, file, p.id, "agent_one"});
  Child second({claimer, file, p.id, "agent_two"});
  std::string outFirst, outSecond;
  ASSERT_EQ(first.finish(outFirst), 0);
  ASSERT_EQ(second.finish(outSecond), 0);

  const auto one = lines(outFirst);
  const auto two = lines(outSecond);
  std::set<std::string> all(one.begin(), one.end());
  // A smaller set would mean that the first process reported a task twice. The inserts below catch
  // tasks reported by both, and the final size shows that none of the 300 was left out.
  EXPECT_EQ(all.size(), one.size());
  for (const auto& id : two) EXPECT_TRUE(all.insert(id).second) << "claimed twice: " << id;
  EXPECT_EQ(all.size(), static_cast<size_t>(taskCount));

  // Each task is held by the agent that reported it, with one claim row each.
  for (const auto& id : one) EXPECT_EQ(task(id)->assignee, "agent_one");
  for (const auto& id : two) EXPECT_EQ(task(id)->assignee, "agent_two");
  // 300 such rows for 300 tasks: no claim was recorded twice.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary LIKE 'started %'"), taskCount);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tasks WHERE status = 'in_progress'"), taskCount);
}

}  // namespace
}  // namespace tarnwick::test
