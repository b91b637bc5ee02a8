#pragma once
// Rows for the usage tests, written straight into a real database file with
// the record types.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Identifiers.h"
#include "data/Milestone.h"
#include "data/Plan.h"
#include "data/Project.h"
#include "data/Task.h"
#include "data/Timestamp.h"
#include "data/TokenUsage.h"

namespace tarnwick::test {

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

inline Milestone addMilestone(SQLite::Database& db, const Project& project) {
  Milestone milestone;
  milestone.id = Identifiers::make();
  milestone.projectId = project.id;
  milestone.name = "M1";
  milestone.createdAt = Timestamp::now();
  milestone.insert(db);
  return milestone;
}

inline TokenUsage addUsage(SQLite::Database& db, const std::string& key, const Project& project,
                           std::optional<std::string> taskId, int64_t input, const std::string& at,
                           const std::string& phase = "in_progress", const std::string& model = "m") {
  TokenUsage usage{key, project.id, std::move(taskId), "claude_code", "s", model, input, 0, 0, 0, at, phase};
  usage.insert(db);
  return usage;
}

}  // namespace tarnwick::test
