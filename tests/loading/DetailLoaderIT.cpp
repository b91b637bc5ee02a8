// Task detail against a real database file written through the Writer: the
// collapsed history with the write layer's own summaries, the status line,
// the hand-off prompt, and the limits and fallbacks of the read.
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TaskCommit.h"
#include "fixture/Database.h"
#include "fixture/Records.h"
#include "loading/DetailLoader.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

// The members build on each other in declaration order: db comes from the base class, writer is
// constructed over it, and project is created through writer. Moving project above writer would
// call a writer that is not yet constructed. The clock is fixed, so ages in the expected texts
// come out the same on every run.
class DetailLoaderIT : public test::LoadingDatabaseTest {
 protected:
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  Writer writer{db};
  Project project = writer.createProject("Tarnwick", std::nullopt, std::string("TW"), "human").project;

  // Goes through the Writer rather than a plain insert, so the task gets its "created" activity
  // row as well. A batch of one is added and its single result returned.
  Task createTask(const std::string& title, std::vector<std::string> criteria = {},
                  const std::string& description = "") {
    TaskInput input(title, description);
    input.criteria = std::move(criteria);
    return writer.addTasks(project.id, {input}, "human").front();
  }

  // Stamps the task's activity rows, oldest first, with the given times.
  void restamp(const std::string& taskId, const std::vector<std::string>& times) {
    // The ids are read to the end before the first update, so no row is changed while the query
    // over the same table is still being stepped.
    write([&](SQLite::Database& c) {
      SQLite::Statement ids(c, "SELECT id FROM activity WHERE entity_id = ? ORDER BY id ASC");
      ids.bind(1, taskId);
      std::vector<int64_t> rows;
      while (ids.executeStep()) rows.push_back(ids.getColumn(0).getInt64());
      // A wrong count means the caller has misjudged which activity rows exist. Stopping here
      // keeps the times from landing on the wrong rows.
      if (rows.size() != times.size()) throw std::runtime_error("expected " + std::to_string(rows.size()) + " times");
      for (size_t i = 0; i < rows.size(); ++i) {
        SQLite::Statement stamp(c, "UPDATE activity SET created_at = ? WHERE id = ?");
        stamp.bind(1, times[i]);
        stamp.bind(2, rows[i]);
        stamp.exec();
      }
    });
  }

  TaskDetailVM load(const std::string& taskId) {
    // Turns a missing detail into a failing test. Tests that expect nothing to load call
    // DetailLoader::load themselves.
    auto detail = DetailLoader::load(*db, taskId, test::you(), now);
    if (!detail) throw std::runtime_error("no detail");
    return *detail;
  }
};

TEST_F(DetailLoaderIT, AgentWorkedTaskReadsAsItsHistory) {
  Task task = createTask("Add login", {"Form", "Validation", "Errors", "Docs"}, "  Users sign in.\n");
  // Claiming the project's one task assigns it to the agent and puts it in progress, which the
  // status, assignee and "started" checks below depend on.
  ASSERT_TRUE(writer.nextTask(project.id, "claude_code", std::nullopt, /*claim=*/true).has_value());
  // Three separate updates leave three activity rows, which gives the loader something to
  // collapse. Criteria are numbered from 1 here, so "1" ticks criteria[0].
  for (const char* number : {"1", "2", "3"}) {
    TaskUpdate tick;
    tick.checkCriteria = std::vector<std::string>{number};
    writer.updateTask(task.id, tick, "claude_code");
  }
  addFile(task.id, "Sources/Login.swift");
  Note note = writer.addNote(project.id, task.id, "Form is done.\nValidation next.", "claude_code");
  // The Writer stamps notes with its own time, not the fixed now, so the age is set by hand: 90
  // seconds reads as "1 min ago".
  exec("UPDATE notes SET created_at = '" + ago(now, 90) + "'");
  // created, started, three ticks (the note is an entity of its own).
  restamp(task.id, {ago(now, 2 * 3600), ago(now, 5 * 60), ago(now, 3 * 60 + 10), ago(now, 3 * 60 + 5),
                    ago(now, 3 * 60)});

  TaskDetailVM detail = load(task.id);
  const ActorRef claude{"claude_code", "Claude Code", "CC", "#6E52CC"};

  std::vector<std::tuple<std::string, std::string, std::string>> history;
  for (const auto& item : detail.history) history.emplace_back(item.actor.id, item.text, item.timeText);
  // Newest first. The ticks 190, 185 and 180 seconds back become one item reading "3 min ago"; 300
  // seconds gives "5 min ago" and 7200 gives "2 hr ago".
  EXPECT_EQ(history, (std::vector<std::tuple<std::string, std::string, std::string>>{
                         {"claude_code", "checked 3 criteria", "3 min ago"},
                         {"claude_code", "started this", "5 min ago"},
                         {"human", "created this task", "2 hr ago"},
                     }));
  EXPECT_EQ(detail.startedText, "Started 5 minutes ago by Claude Code");
  EXPECT_EQ(detail.doneCount(), 3);
  ASSERT_EQ(detail.criteria.size(), 4u);
  EXPECT_EQ(detail.criteria[0].checkedByAgent, claude);
  // Only numbers 1 to 3 were ticked, so the fourth criterion, "Docs", has no checker and is the
  // one left in the prompt below.
  EXPECT_EQ(detail.criteria[3].checkedByAgent, std::nullopt);
  EXPECT_EQ(detail.key, "TW-1");
  EXPECT_EQ(detail.status, TaskStatus::inProgress);
  EXPECT_EQ(detail.assigned, claude);
  EXPECT_EQ(detail.createdBy, test::you());
  EXPECT_EQ(detail.files, (std::vector<std::string>{"Sources/Login.swift"}));
  ASSERT_EQ(detail.notes.size(), 1u);
  EXPECT_EQ(detail.notes[0], (NoteVM{note.id, claude, "1 min ago", "Form is done.\nValidation next."}));
  // The prompt trims the description, lists just the unchecked criteria and puts the two-line note
  // on one line.
  EXPECT_EQ(detail.promptText,
            "Work on TW-1 in the Tarnwick project: Add login.\n"
            "\n"
            "Users sign in.\n"
            "\n"
            "Acceptance criteria:\n"
            "- Docs\n"
            "\n"
            "Files already touched: Sources/Login.swift\n"
            "Notes: Form is done. Validation next.\n"
            "\n"
            "When done, call update_task with status in_review and the commit hash.");
  // Nobody has been seen, so nobody is working on it.
  EXPECT_EQ(detail.workingHueHex, std::nullopt);
  EXPECT_EQ(detail.usage, std::nullopt);
}

// The agent counts as working while its latest contact is less than 600 seconds old. The
// 4000-second session shows that an older row does not hide a newer one.
TEST_F(DetailLoaderIT, WorkingHueFollowsTheAgentsLatestContact) {
  Task task = createTask("Work");
  writer.nextTask(project.id, "claude_code", std::nullopt, true);
  addSession("s-old", "claude_code", ago(now, 4000));
  addSession("s-new", "claude_code", ago(now, 599));
  EXPECT_EQ(load(task.id).workingHueHex, "#6E52CC");
  // At exactly 600 seconds the limit is reached, and s-old is older still, so no session is left
  // to give a hue.
  exec("UPDATE agent_sessions SET last_seen_at = '" + ago(now, 600) + "' WHERE id = 's-new'");
  EXPECT_EQ(load(task.id).workingHueHex, std::nullopt);
}

TEST_F(DetailLoaderIT, ShowsTheFiftyNewestNotes) {
  Task task = createTask("Chatty");
  write([&](SQLite::Database& c) {
    for (int i = 0; i < 60; ++i) {
      // Ages fall from 6000 seconds for note 0 to 2460 for note 59, so a higher number is a newer
      // note and the fifty newest are 59 down to 10.
      Note n{"n" + std::to_string(i), project.id, task.id, "note " + std::to_string(i), ago(now, 6000 - i * 60),
             "human"};
      n.insert(c);
    }
  });
  TaskDetailVM detail = load(task.id);
  ASSERT_EQ(detail.notes.size(), 50u);
  EXPECT_EQ(detail.notes.front().body, "note 59");
  EXPECT_EQ(detail.notes.back().body, "note 10");
  // The prompt quotes three notes. The line break in the searched text proves that no fourth one
  // follows.
  EXPECT_NE(detail.promptText.find("Notes: note 59 · note 58 · note 57\n"), std::string::npos);
}

TEST_F(DetailLoaderIT, ShowsTheEarliestAuthoredCommitAndNamesPlanAndMilestone) {
  TaskInput input("Linked");
  input.milestoneName = "Beta";
  Task task = writer.addTasks(project.id, {input}, "human").front();
  addPlan("plan", project.id, "Ship it");
  exec("UPDATE tasks SET plan_id = 'plan' WHERE id = '" + task.id + "'");
  auto link = [&](const std::string& hash, std::optional<std::string> authoredAt) {
    TaskCommit commit{task.id, hash, "subject", std::move(authoredAt), "git_scan"};
    write([&](SQLite::Database& c) { commit.insert(c); });
  };
  // The later commit is linked first, so picking by insertion order would give the wrong hash.
  link("bbbbbbb", "2026-03-02T00:00:00.000Z");
  link("aaaaaaa", "2026-03-01T00:00:00.000Z");
  EXPECT_EQ(load(task.id).commit, "aaaaaaa");
  // A commit without an authored time comes ahead of the dated ones, as NULL does in an ascending
  // SQLite sort, even though it was linked last.
  link("ccccccc", std::nullopt);
  TaskDetailVM detail = load(task.id);
  EXPECT_EQ(detail.commit, "ccccccc");
  EXPECT_EQ(detail.planName, "Ship it");
  EXPECT_EQ(detail.milestoneName, "Beta");
}

TEST_F(DetailLoaderIT, MissingTaskOrProjectGivesNothingTrashedTasksLoad) {
  Task task = createTask("Gone soon");
  EXPECT_EQ(DetailLoader::load(*db, "no-such-task", test::you(), now), std::nullopt);

  // A soft delete keeps the row, and the loader still shows such a task.
  writer.softDeleteTask(task.id, "human");
  EXPECT_EQ(load(task.id).title, "Gone soon");

  // A task left behind by a project row deleted with foreign keys off.
  SQLite::Database raw(db->path().string(), SQLite::OPEN_READWRITE);
  raw.exec("PRAGMA foreign_keys = OFF");
  raw.exec("DELETE FROM projects");
  EXPECT_EQ(DetailLoader::load(*db, task.id, test::you(), now), std::nullopt);
}

TEST_F(DetailLoaderIT, UsageOnlyWhenATokenWasCounted) {
  Task task = createTask("Costly");
  // A usage row with zero tokens reads the same as having no row.
  addUsage("zero", project.id, task.id, 0, "2026-03-03T10:00:00.000Z");
  EXPECT_EQ(load(task.id).usage, std::nullopt);

  addUsage("one", project.id, task.id, 1, "2026-03-03T10:00:00.000Z");
  auto usage = load(task.id).usage;
  ASSERT_TRUE(usage.has_value());
  EXPECT_EQ(usage->totalTokens(), 1);

  // With the table gone the usage read fails, yet the rest of the detail must still load.
  exec("ALTER TABLE token_usage RENAME TO token_usage_away");
  EXPECT_EQ(load(task.id).usage, std::nullopt);
}

}  // namespace
}  // namespace tarnwick
