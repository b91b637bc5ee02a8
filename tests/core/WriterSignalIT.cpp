// Which Writer calls post the cross-process change signal, counted with a
// real observer on a real socket.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts signals by letting an observer post its callback to a run loop that the test thread
// drives. The counter is a plain int because it is changed and read on that one thread, while the
// queue is being run or between runs.
class WriterSignalIT : public WriterFixture {
 protected:
  WriterSignalIT() { listen(); }

  // The number of signals `call` posted, when `expected` of them are due. A
  // signal posted by the test itself follows the call as a fence: datagrams
  // arrive in order, so once expected + 1 are in, a surplus can only be the
  // call's and shows up within the short wait after.
  int posted(int expected, const std::function<void()>& call) {
    // A fresh socket: signals of earlier set-up calls go with the old one,
    // so none can arrive late into this count however long the receiving
    // thread is held off the processor.
    listen();
    // The counter is never set back to zero, so each count is a difference from this value.
    const int before = signals;
    try {
      call();
    } catch (...) {
      // Failed calls are counted like the others: they must post nothing.
    }
    // With nothing expected, the fence is still one signal to wait for. If delivery itself were
    // broken, the result would be -1 and not a misleading 0.
    DatabaseChangeNotifier::postChange();
    // With the counter at 4 and one signal due, the wait ends at 6 and the result is 6 - 4 - 1 =
    // 1. If the call posts nothing, only the fence arrives, the wait runs out after 20 seconds and
    // the result is 0.
    queue.runUntil([&] { return signals >= before + expected + 1; }, 20s);
    queue.runFor(100ms);
    return signals - before - 1;
  }

  void listen() {
    observer.reset();
    observer.emplace([this] { ++signals; }, queue.dispatcher());
  }

  RunLoop queue;  // the test thread plays the main thread
  int signals = 0;
  // Declared last and so destroyed first, while the counter and the queue used by its callback
  // still exist.
  std::optional<DatabaseChangeObserver> observer;
};

TEST_F(WriterSignalIT, ProjectOperations) {
  fs::create_directories(root() / "repo");
  // canonical fails on a path that does not exist, so the directory has to be made first.
  const std::string repo = fs::canonical(root() / "repo").string();
  Project p;
  EXPECT_EQ(posted(1, [&] { p = writer.createProject("Tarnwick", repo, "TW", "human").project; }), 1);
  // A result of 0 does not tell a refused call from one that had nothing to write, because
  // posted() swallows exceptions.
  EXPECT_EQ(posted(0, [&] { writer.createProject("Again", repo, std::nullopt, "human"); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.createProject("  ", std::nullopt, std::nullopt, "human"); }), 0);

  EXPECT_EQ(posted(1, [&] { writer.renameProjectPrefix(p.id, "NW", "human"); }), 1);
  // Differs from the current prefix only in case, and still posts.
  EXPECT_EQ(posted(1, [&] { writer.renameProjectPrefix(p.id, "nw", "human"); }), 1);
  // TW is the project's own retired prefix; going back to it posts nothing.
  EXPECT_EQ(posted(0, [&] { writer.renameProjectPrefix(p.id, "TW", "human"); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.renameProjectPrefix("nope", "AB", "human"); }), 0);

  EXPECT_EQ(posted(0, [&] { writer.renameProject(p.id, " ", "human"); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.renameProject(p.id, "Norvel", "human"); }), 1);
  // An unknown id posts here but not in renameProjectPrefix above, so a signal does not prove that
  // a row changed.
  EXPECT_EQ(posted(1, [&] { writer.renameProject("nope", "Norvel", "human"); }), 1);

  // Called outside posted(), so its signal goes to an observer that the next posted() replaces.
  const Project other = writer.createProject("Other", std::nullopt, std::nullopt, "human").project;
  // The path already belongs to the first project, so giving it to another one posts nothing,
  // while setting it again on its owner does.
  EXPECT_EQ(posted(0, [&] { writer.setProjectRepoPath(other.id, repo, "human"); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.setProjectRepoPath(p.id, repo, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.archiveProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.archiveProject("nope", "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.softDeleteProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.softDeleteProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.restoreProject(p.id, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.restoreProject(p.id, "human"); }), 1);
}

TEST_F(WriterSignalIT, CallsFinishingTogetherPostOneSignalEach) {
  const Project p = makeProject("TW");
  // Both joins are inside the counted call, so both renames have returned before the fence is
  // posted. Two signals must arrive: calls that overlap are not merged into one.
  EXPECT_EQ(posted(2, [&] {
              std::thread a([&] { writer.renameProject(p.id, "A", "human"); });
              std::thread b([&] { writer.renameProject(p.id, "B", "codex"); });
              a.join();
              b.join();
            }), 2);
}

TEST_F(WriterSignalIT, SettingsNotesAttachmentsAndColumns) {
  const Project p = makeProject("TW");
  std::vector<Task> tasks;
  // Two tasks but one signal: it is posted per call, not per row.
  EXPECT_EQ(posted(1, [&] { tasks = writer.addTasks(p.id, {todo("a"), todo("b")}, "human"); }), 1);

  EXPECT_EQ(posted(0, [&] { writer.setSetting("k", "v"); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.setting("k"); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.validPrefixes(p.id); }), 0);

  // Newly added tasks are already spaced 1.0 and 2.0, so there is nothing to renumber. The
  // statement below makes them equal to force a collision.
  EXPECT_EQ(posted(0, [&] { writer.renormalizeColumn(p.id, TaskStatus::todo, "human"); }), 0);
  exec("UPDATE tasks SET sort_order = 1.0");
  EXPECT_EQ(posted(1, [&] { writer.renormalizeColumn(p.id, TaskStatus::todo, "human"); }), 1);

  EXPECT_EQ(posted(1, [&] { writer.addNote(p.id, tasks[0].id, "hi", "codex"); }), 1);
  EXPECT_EQ(posted(0, [&] { writer.addNote(p.id, std::string("missing"), "hi", "codex"); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.addAttachment(tasks[0].id, "a.png"); }), 1);
  EXPECT_EQ(posted(0, [&] { writer.addAttachment("missing", "a.png"); }), 0);
}

TEST_F(WriterSignalIT, AgentsAndSessions) {
  // Neither the first call nor the repeat posts.
  EXPECT_EQ(posted(0, [&] { writer.ensureAgent("aider", "Aider", "AI", "#112233", std::nullopt); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.ensureAgent("aider", "Aider", "AI", "#112233", std::nullopt); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.renameAgent("aider", "  "); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.renameAgent("aider", "Aider 2"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.setAgentHidden("aider", true); }), 1);
  EXPECT_EQ(posted(1, [&] {
              writer.startSession("s", "aider", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
            }), 1);
  // Touching a session is silent, unlike starting one.
  EXPECT_EQ(posted(0, [&] { writer.touchSession("s", std::nullopt); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.deleteAgent("aider"); }), 1);

  const Project p = makeProject("TW");
  // Gives cursor an entry in the project's history. Deleting it then posts nothing, whereas aider,
  // with only a session, was deleted with a signal.
  writer.addNote(p.id, std::nullopt, "history", "cursor");
  EXPECT_EQ(posted(0, [&] { writer.deleteAgent("cursor"); }), 0);
}

TEST_F(WriterSignalIT, TaskOperations) {
  const Project p = makeProject("TW");
  EXPECT_EQ(posted(0, [&] { writer.nextTask(p.id, "codex", std::nullopt, true); }), 0);
  const auto tasks = writer.addTasks(p.id, {todo("a")}, "human");
  EXPECT_EQ(posted(0, [&] { writer.nextTask(p.id, "codex", std::nullopt, false); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.nextTask(p.id, "codex", std::nullopt, true); }), 1);
  // An update with no fields set still posts, as long as the task exists.
  EXPECT_EQ(posted(1, [&] { writer.updateTask(tasks[0].id, TaskUpdate(), "human"); }), 1);
  EXPECT_EQ(posted(0, [&] { writer.updateTask("missing", TaskUpdate(), "human"); }), 0);
  EXPECT_EQ(posted(0, [&] { writer.addTasks(p.id, {}, "human"); }), 0);
  EXPECT_EQ(posted(1, [&] { writer.softDeleteTask(tasks[0].id, "human"); }), 1);
  EXPECT_EQ(posted(1, [&] { writer.restoreTask(tasks[0].id, "human"); }), 1);
  // The restore has just taken the task out of the trash, so this purge removes nothing, yet it
  // posts.
  EXPECT_EQ(posted(1, [&] { writer.purgeTask(tasks[0].id); }), 1);
  EXPECT_EQ(posted(0, [&] { writer.purgeExpiredTrash(30); }), 0);
}

}  // namespace
}  // namespace tarnwick::test
