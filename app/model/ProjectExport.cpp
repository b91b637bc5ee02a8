/*
 * Builds one project's export as a JSON tree and turns it into text. json() finds the project,
 * lists its tasks and has taskObject read the criteria of each with a query of its own; the tree
 * is then dumped and its slashes escaped. These reads agree with each other only within one
 * transaction, which the caller holds.
 */
#include "model/ProjectExport.h"

#include <nlohmann/json.hpp>

#include "data/Queries.h"

namespace tarnwick::ProjectExport {

namespace {

nlohmann::json taskObject(SQLite::Database& db, const Project& project, const Task& task) {
  nlohmann::json criteria = nlohmann::json::array();
  for (const TaskCriterion& criterion : Queries::criteria(db, task.id)) {
    criteria.push_back({{"done", criterion.done}, {"text", criterion.text}});
  }
  return {
      {"criteria", std::move(criteria)},
      {"description", task.description},
      {"key", project.keyPrefix + "-" + std::to_string(task.number)},
      {"kind", task.kind == TaskKind::bug ? "bug" : "task"},
      {"priority", task.priority},
      {"status", std::string(toText(task.status))},
      {"title", task.title},
      {"type", std::string(toText(task.type))},
  };
}

// The serialiser leaves "/" alone; the export escapes it. Outside strings
// JSON text has no "/", so every one of them lies inside a string.
std::string escapeSolidus(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // "a/b" becomes "a\/b", one byte longer for each slash, so the reserved size is only a lower
    // bound.
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> json(SQLite::Database& db, const std::string& projectId) {
  const std::optional<Project> project = Queries::project(db, projectId);
  if (!project) return std::nullopt;
  nlohmann::json tasks = nlohmann::json::array();
  // The optional filters are left unset, so they narrow nothing; the list ends at taskLimit.
  for (const Task& task : Queries::listTasks(db, projectId, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, std::nullopt, true, taskLimit)) {
    tasks.push_back(taskObject(db, *project, task));
  }
  const nlohmann::json root = {
      {"project", {{"key", project->keyPrefix}, {"name", project->name}, {"repo", project->repoPath.value_or("")}}},
      {"tasks", std::move(tasks)},
  };
  // Building the tree does not check the strings; dump() does, and throws on invalid UTF-8.
  try {
    return escapeSolidus(root.dump(2));
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace tarnwick::ProjectExport
