/*
 * Fills records with fixed or derived values, inserts them through the caller's database handle
 * and returns them, so that a test can pass the generated ids on to the next rows. A project
 * therefore comes first, then its plans and milestones, then tasks that refer to them, and then
 * usage. A separate builder makes transcript JSON and touches no database.
 */
#pragma once
// Rows for the usage tests, written straight into a real database file with
// the record types, and the transcript lines the usage scanner reads.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>

#include "data/Identifiers.h"
#include "data/Milestone.h"
#include "data/Plan.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/Timestamp.h"
#include "data/TokenUsage.h"

namespace tarnwick::test {

// The trashed flag sets deletedAt and leaves status alone, so a project can be active and trashed
// at once.
inline Project addProject(SQLite::Database& db, const std::string& name, const std::string& prefix,
                          std::optional<std::string> repoPath = std::nullopt,
                          ProjectStatus status = ProjectStatus::active, bool trashed = false) {
  Project project;
  project.id = Identifiers::make();
  project.name = name;
  project.keyPrefix = prefix;
  project.repoPath = std::move(repoPath);
  project.status = status;
  if (trashed) project.deletedAt = Timestamp::now();
  project.createdAt = project.updatedAt = Timestamp::now();
  project.createdBy = project.updatedBy = "human";
  project.insert(db);
  return project;
}

// The caller picks the number, and the title follows from it: 3 gives "Task 3". A trashed task
// keeps its plan and milestone links, which lets tests check whether its usage still counts there.
inline Task addTask(SQLite::Database& db, const Project& project, int64_t number,
                    std::optional<std::string> planId = std::nullopt,
                    std::optional<std::string> milestoneId = std::nullopt, bool trashed = false) {
  Task task;
  task.id = Identifiers::make();
  task.projectId = project.id;
  task.number = number;
  task.title = "Task " + std::to_string(number);
  task.planId = std::move(planId);
  task.milestoneId = std::move(milestoneId);
  if (trashed) task.deletedAt = Timestamp::now();
  task.createdAt = task.updatedAt = Timestamp::now();
  task.createdBy = task.updatedBy = "human";
  task.insert(db);
  return task;
}

// Plans made here share one title, so tell them apart by id.
inline Plan addPlan(SQLite::Database& db, const Project& project) {
  Plan plan;
  plan.id = Identifiers::make();
  plan.projectId = project.id;
  plan.title = "Plan";
  plan.createdAt = plan.updatedAt = Timestamp::now();
  plan.createdBy = plan.updatedBy = "human";
  plan.insert(db);
  return plan;
}

// The name is fixed as well; use the returned id to link tasks.
inline Milestone addMilestone(SQLite::Database& db, const Project& project) {
  Milestone milestone;
  milestone.id = Identifiers::make();
  milestone.projectId = project.id;
  milestone.name = "M1";
  milestone.createdAt = Timestamp::now();
  milestone.insert(db);
  return milestone;
}

// Input is the one token count a caller can set; the other three are zero, so expected sums can be
// read straight off the calls. Without a task id the row belongs to the project alone. Nothing
// here checks that the task is part of the given project, so a test may mix them on purpose.
inline TokenUsage addUsage(SQLite::Database& db, const std::string& key, const Project& project,
                           std::optional<std::string> taskId, int64_t input, const std::string& at,
                           const std::string& phase = "in_progress", const std::string& model = "m") {
  // The values are matched by position, and neighbours share types, so two swapped strings or
  // counts would still compile. Keep this order in step with TokenUsage.
  TokenUsage usage{key, project.id, std::move(taskId), "claude_code", "s", model, input, 0, 0, 0, at, phase};
  usage.insert(db);
  return usage;
}

// One assistant line of a Claude Code transcript written in `cwd`: message
// `id` with request "req-<id>", the given content blocks, `input` input tokens
// and one output token. Without a session id each folder is its own session
// ("session-<cwd>").
inline nlohmann::json assistantLine(const std::string& id, const std::string& cwd,
                                    nlohmann::json blocks = nlohmann::json::array(), int64_t input = 100,
                                    std::optional<std::string> sessionId = std::nullopt) {
  // The fallback depends on whether a session id was passed, not on its content: an empty string
  // is kept as given, while no value with cwd "/repo" gives "session-/repo".
  return {{"type", "assistant"},
          {"cwd", cwd},
          {"sessionId", sessionId ? *sessionId : "session-" + cwd},
          {"timestamp", "2026-03-01T10:00:00.000Z"},
          {"requestId", "req-" + id},
          {"message",
           {{"id", id},
            {"model", "claude-opus-4-8"},
            {"content", std::move(blocks)},
            {"usage", {{"input_tokens", input}, {"output_tokens", 1}}}}}};
}

}  // namespace tarnwick::test
