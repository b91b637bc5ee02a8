/*
 * Builds a repeatable data set for the board benchmarks. One write callback inserts projects,
 * agents, plans and milestones, then the tasks that point at them, and last the files, activity,
 * sessions and optional usage that name those tasks. Values are constants or come from the loop
 * index by simple arithmetic, with no randomness, so two runs store the same rows. The id helpers
 * wrap an index into the ids that exist, and ages in seconds become timestamps counted back from
 * one fixed moment.
 */
#pragma once
// The large project the board benchmarks load: 3,000 tasks, 50,000 activity
// rows, 5,000 sessions and 300,000 usage rows in one project "big" (prefix
// BIG) among 40 small ones, dated relative to benchNow.
#include <chrono>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"

namespace tarnwick::bench {

constexpr int taskCount = 3000;
constexpr int activityCount = 50000;
constexpr int sessionCount = 5000;
constexpr int usageCount = 300000;
constexpr int agentCount = 25;
constexpr int planCount = 12;
constexpr int milestoneCount = 10;

// A fixed moment rather than the system clock: loaders given this same value see the same ages and
// week boundaries whatever day the benchmark runs.
inline const Timestamp::Date benchNow = *Timestamp::date("2026-03-04T12:00:00.000Z");

// A larger argument gives an older time: stamp(3600) is 11:00 on the day of benchNow.
inline std::string stamp(double secondsAgo) {
  return Timestamp::string(benchNow - std::chrono::duration_cast<Timestamp::Date::duration>(
                                          std::chrono::duration<double>(secondsAgo)));
}

inline const char* statusFor(int i) {
  static const char* statuses[] = {"backlog", "todo", "todo", "in_progress", "in_review",
                                   "done",    "done", "done", "cancelled",   "todo"};
  return statuses[i % 10];
}

// Indexes past the end wrap around, so agentId(27) is agent-2 and taskId(3003) is task-3.
inline std::string agentId(int i) { return "agent-" + std::to_string(i % agentCount); }
inline std::string taskId(int i) { return "task-" + std::to_string(i % taskCount); }

// How the usage rows lie in the table. Scattered: consecutive rows belong to
// different tasks, so every task's rows are spread over the whole table (the
// worst case for reads that find a task's rows through its index). Clustered:
// each task's rows were written together, as an agent working through one
// task after another leaves them.
enum class UsageLayout { scattered, clustered };

// The ids are fixed, so the database must not hold them yet. Without withUsage the layout has no
// effect.
inline void fill(TarnwickDatabase& db, bool withUsage, UsageLayout layout = UsageLayout::scattered) {
  db.write([&](SQLite::Database& c) {
    // next_number is written out as 3001, one past the last task number, so it has to change
    // together with taskCount.
    c.exec(
        "INSERT INTO projects (id, name, key_prefix, next_number, status, created_at, created_by, updated_at, "
        "updated_by) VALUES ('big', 'Big project', 'BIG', 3001, 'active', '2026-01-01T00:00:00.000Z', 'human', "
        "'2026-01-01T00:00:00.000Z', 'human')");
    for (int i = 0; i < 40; ++i) {
      c.exec("INSERT INTO projects (id, name, key_prefix, status, created_at, created_by, updated_at, updated_by) "
             "VALUES ('other" + std::to_string(i) + "', 'Other " + std::to_string(i) + "', 'O" + std::to_string(i) +
             "', 'active', '2026-01-01T00:00:00.000Z', 'human', '2026-01-01T00:00:00.000Z', 'human')");
    }
    {
      SQLite::Statement agent(
          c, "INSERT INTO agents (id, display_name, initials, hue, created_at) VALUES (?, ?, ?, ?, ?)");
      for (int i = 0; i < agentCount; ++i) {
        agent.bind(1, agentId(i));
        agent.bind(2, "Agent " + std::to_string(i));
        agent.bind(3, "A" + std::to_string(i % 10));
        agent.bind(4, "#2F6FC0");
        agent.bind(5, stamp(86400.0 * 30 - i));
        agent.exec();
        // A statement that has run must be reset before it can be bound and run again.
        agent.reset();
      }
    }
    for (int i = 0; i < planCount; ++i) {
      c.exec("INSERT INTO plans (id, project_id, title, status, created_at, created_by, updated_at, updated_by) "
             "VALUES ('plan-" + std::to_string(i) + "', 'big', 'Plan " + std::to_string(i) +
             "', 'active', '2026-01-01T00:00:00.000Z', 'human', '2026-01-01T00:00:00.000Z', 'human')");
    }
    for (int i = 0; i < milestoneCount; ++i) {
      c.exec("INSERT INTO milestones (id, project_id, name, created_at) VALUES ('ms-" + std::to_string(i) +
             "', 'big', 'Milestone " + std::to_string(i) + "', '2026-01-01T00:00:00.000Z')");
    }
    {
      SQLite::Statement task(c,
                             "INSERT INTO tasks (id, project_id, number, title, status, priority, sort_order, "
                             "plan_id, milestone_id, assignee, tags, completed_at, created_at, created_by, "
                             "updated_at, updated_by) VALUES (?, 'big', ?, ?, ?, ?, ?, ?, ?, ?, '[\"ui\",\"api\"]', "
                             "?, ?, ?, ?, ?)");
      for (int i = 0; i < taskCount; ++i) {
        const std::string status = statusFor(i);
        task.bind(1, taskId(i));
        task.bind(2, i + 1);
        task.bind(3, "Task number " + std::to_string(i + 1) + " with a title of ordinary length");
        task.bind(4, status);
        task.bind(5, i % 4);
        task.bind(6, static_cast<double>(i));
        // reset() keeps earlier bindings, so the else branch binds null explicitly; otherwise
        // task-1 would inherit the plan of task-0. Task-15 goes to plan-3.
        if (i % 3 == 0) task.bind(7, "plan-" + std::to_string(i % planCount)); else task.bind(7);
        if (i % 5 == 0) task.bind(8, "ms-" + std::to_string(i % milestoneCount)); else task.bind(8);
        if (status != "backlog" && status != "todo") task.bind(9, agentId(i)); else task.bind(9);
        // Completion lies at most about two days back and creation about twenty, so a done task is
        // never completed before it was created.
        if (status == "done") task.bind(10, stamp(60.0 * i)); else task.bind(10);
        task.bind(11, stamp(86400.0 * 20 - i));
        task.bind(12, i % 2 ? "human" : agentId(i));
        task.bind(13, stamp(3600.0));
        task.bind(14, "human");
        task.exec();
        task.reset();
      }
    }
    {
      SQLite::Statement file(c, "INSERT INTO task_files (task_id, path, added_by, added_at) VALUES (?, ?, 'human', ?)");
      // Every second task gets the same three paths, so 1,500 tasks share each file.
      for (int i = 0; i < taskCount; i += 2) {
        for (int f = 0; f < 3; ++f) {
          file.bind(1, taskId(i));
          file.bind(2, "src/file" + std::to_string(f) + ".cpp");
          file.bind(3, stamp(1000.0 + f));
          file.exec();
          file.reset();
        }
      }
    }
    {
      SQLite::Statement activity(c,
                                 "INSERT INTO activity (project_id, entity, entity_id, action, actor, summary, "
                                 "created_at) VALUES ('big', 'task', ?, ?, ?, ?, ?)");
      for (int i = 0; i < activityCount; ++i) {
        // The test for 7 comes first, so row 21 is "completed" although 3 divides it too.
        const char* action = i % 7 == 0 ? "completed" : (i % 3 == 0 ? "criteria_checked" : "moved");
        activity.bind(1, taskId(i));
        activity.bind(2, action);
        activity.bind(3, i % 4 == 0 ? "human" : agentId(i));
        // The number matches the row's task: row 3003 belongs to task-3, whose number is 4.
        activity.bind(4, std::string(action) + " BIG-" + std::to_string(i % taskCount + 1));
        // Rows run from oldest to newest, the last one a minute before benchNow.
        activity.bind(5, stamp(60.0 * (activityCount - i)));
        activity.exec();
        activity.reset();
      }
    }
    {
      SQLite::Statement session(c,
                                "INSERT INTO agent_sessions (id, agent_id, project_id, started_at, last_seen_at, "
                                "current_task_id) VALUES (?, ?, 'big', ?, ?, ?)");
      for (int i = 0; i < sessionCount; ++i) {
        session.bind(1, "session-" + std::to_string(i));
        session.bind(2, agentId(i));
        session.bind(3, stamp(600.0 * i + 100));
        // Last seen grows more slowly than the start age, so each session starts before it was
        // last seen: session-1 started 700 seconds ago and was seen 150 seconds ago.
        session.bind(4, stamp(120.0 * i + 30));
        // These indexes end in 3, which statusFor maps to in_progress, so sessions point at tasks
        // being worked on.
        session.bind(5, taskId(i * 10 + 3));
        session.exec();
        session.reset();
      }
    }
    if (withUsage) {
      SQLite::Statement usage(c,
                              "INSERT INTO token_usage (message_key, project_id, task_id, agent_id, session_id, "
                              "model, input, output, cache_write, cache_read, at, phase) VALUES (?, 'big', ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?)");
      for (int i = 0; i < usageCount; ++i) {
        usage.bind(1, "msg-" + std::to_string(i));
        // Clustered gives each task 100 consecutive rows, so rows 300 to 399 go to task-3;
        // usageCount must stay a multiple of taskCount. Scattered steps by 7, which shares no
        // factor with 3,000, so no task recurs within 3,000 rows.
        const int task = layout == UsageLayout::clustered ? i / (usageCount / taskCount) : i * 7;
        // Every tenth row has no task, and its phase below says "unattributed" to match.
        if (i % 10 == 0) usage.bind(2); else usage.bind(2, taskId(task));
        usage.bind(3, agentId(i));
        // sessionCount is a multiple of agentCount, so the row's agent is also its session's: row
        // 5027 has session-27 and agent-2.
        usage.bind(4, "session-" + std::to_string(i % sessionCount));
        usage.bind(5, i % 2 ? "claude-opus-4-6" : "claude-sonnet-4-5");
        usage.bind(6, 1200 + i % 500);
        usage.bind(7, 300 + i % 200);
        usage.bind(8, 5000);
        usage.bind(9, 40000);
        usage.bind(10, stamp(20.0 * i));  // about 70 days back
        usage.bind(11, i % 10 == 0 ? "unattributed" : "in_progress");
        usage.exec();
        usage.reset();
      }
    }
  });
}

}  // namespace tarnwick::bench
