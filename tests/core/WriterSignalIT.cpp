// Which Writer calls post the cross-process change signal, counted with a
// real observer on a real socket.

#include <chrono>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WriterSignalIT : public WriterFixture {
 protected:
  WriterSignalIT() : observer([this] { ++signals; }, queue.dispatcher()) {}

  // The number of signals `call` posted. A signal posted by the test itself
  // follows the call as a fence: datagrams arrive in order, so once the fence
  // is in, everything the call posted is in too.
  int posted(const std::function<void()>& call) {
    // Signals of earlier set-up calls are already in the socket; let them in.
    queue.runFor(150ms);
    const int before = signals;
    try {
      call();
    } catch (...) {
      // Failed calls are counted like the others: they must post nothing.
    }
    DatabaseChangeNotifier::postChange();
    queue.runUntil([&] { return signals > before; }, 5s);
    queue.runFor(100ms);
    return signals - before - 1;
  }

  RunLoop queue;  // the test thread plays the main thread
  int signals = 0;
  DatabaseChangeObserver observer;
};

TEST_F(WriterSignalIT, ProjectOperations) {
  fs::create_directories(root() / "repo");
  const std::string repo = fs::canonical(root() / "repo").string();
  Project p;
  EXPECT_EQ(posted([&] { p = writer.createProject("Tarnwick", repo, "TW", "human").project; }), 1);
  EXPECT_EQ(posted([&] { writer.createProject("Again", repo, std::nullopt, "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.createProject("  ", std::nullopt, std::nullopt, "human"); }), 0);

  EXPECT_EQ(posted([&] { writer.renameProjectPrefix(p.id, "NW", "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.renameProjectPrefix(p.id, "nw", "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.renameProjectPrefix(p.id, "TW", "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.renameProjectPrefix("nope", "AB", "human"); }), 0);

  EXPECT_EQ(posted([&] { writer.renameProject(p.id, " ", "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.renameProject(p.id, "Norvel", "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.renameProject("nope", "Norvel", "human"); }), 1);

  const Project other = writer.createProject("Other", std::nullopt, std::nullopt, "human").project;
  EXPECT_EQ(posted([&] { writer.setProjectRepoPath(other.id, repo, "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.setProjectRepoPath(p.id, repo, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.archiveProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.archiveProject("nope", "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.softDeleteProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.softDeleteProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.restoreProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.restoreProject(p.id, "human"); }), 1);
}

TEST_F(WriterSignalIT, SettingsNotesAttachmentsAndColumns) {
  const Project p = makeProject("TW");
  std::vector<Task> tasks;
  EXPECT_EQ(posted([&] { tasks = writer.addTasks(p.id, {todo("a"), todo("b")}, "human"); }), 1);

  EXPECT_EQ(posted([&] { writer.setSetting("k", "v"); }), 0);
  EXPECT_EQ(posted([&] { writer.setting("k"); }), 0);
  EXPECT_EQ(posted([&] { writer.validPrefixes(p.id); }), 0);

  EXPECT_EQ(posted([&] { writer.renormalizeColumn(p.id, TaskStatus::todo, "human"); }), 0);
  exec("UPDATE tasks SET sort_order = 1.0");
  EXPECT_EQ(posted([&] { writer.renormalizeColumn(p.id, TaskStatus::todo, "human"); }), 1);

  EXPECT_EQ(posted([&] { writer.addNote(p.id, tasks[0].id, "hi", "codex"); }), 1);
  EXPECT_EQ(posted([&] { writer.addNote(p.id, std::string("missing"), "hi", "codex"); }), 0);
  EXPECT_EQ(posted([&] { writer.addAttachment(tasks[0].id, "a.png"); }), 1);
  EXPECT_EQ(posted([&] { writer.addAttachment("missing", "a.png"); }), 0);
}

TEST_F(WriterSignalIT, AgentsAndSessions) {
  EXPECT_EQ(posted([&] { writer.ensureAgent("aider", "Aider", "AI", "#112233", std::nullopt); }), 0);
  EXPECT_EQ(posted([&] { writer.ensureAgent("aider", "Aider", "AI", "#112233", std::nullopt); }), 0);
  EXPECT_EQ(posted([&] { writer.renameAgent("aider", "  "); }), 0);
  EXPECT_EQ(posted([&] { writer.renameAgent("aider", "Aider 2"); }), 1);
  EXPECT_EQ(posted([&] { writer.setAgentHidden("aider", true); }), 1);
  EXPECT_EQ(posted([&] {
              writer.startSession("s", "aider", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
            }),
            1);
  EXPECT_EQ(posted([&] { writer.touchSession("s", std::nullopt); }), 0);
  EXPECT_EQ(posted([&] { writer.deleteAgent("aider"); }), 1);

  const Project p = makeProject("TW");
  writer.addNote(p.id, std::nullopt, "history", "cursor");
  EXPECT_EQ(posted([&] { writer.deleteAgent("cursor"); }), 0);
}

TEST_F(WriterSignalIT, TaskOperations) {
  const Project p = makeProject("TW");
  EXPECT_EQ(posted([&] { writer.nextTask(p.id, "codex", std::nullopt, true); }), 0);
  const auto tasks = writer.addTasks(p.id, {todo("a")}, "human");
  EXPECT_EQ(posted([&] { writer.nextTask(p.id, "codex", std::nullopt, false); }), 0);
  EXPECT_EQ(posted([&] { writer.nextTask(p.id, "codex", std::nullopt, true); }), 1);
  EXPECT_EQ(posted([&] { writer.updateTask(tasks[0].id, TaskUpdate(), "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.updateTask("missing", TaskUpdate(), "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.addTasks(p.id, {}, "human"); }), 0);
  EXPECT_EQ(posted([&] { writer.softDeleteTask(tasks[0].id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.restoreTask(tasks[0].id, "human"); }), 1);
  EXPECT_EQ(posted([&] { writer.purgeTask(tasks[0].id); }), 1);
  EXPECT_EQ(posted([&] { writer.purgeExpiredTrash(30); }), 0);
}

}  // namespace
}  // namespace tarnwick::test
