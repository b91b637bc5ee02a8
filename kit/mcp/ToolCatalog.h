#pragma once
// The eleven tools the helper offers: name, description and argument schema,
// exactly as agents see them in tools/list. The catalog never varies with the
// database, the agent or the project.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarnwick {

// One tool record as listed: no title, annotations or output schema.
struct Tool {
  std::string name;
  std::string description;
  nlohmann::json inputSchema;

  // {"name", "description", "inputSchema"}: the tools/list entry.
  nlohmann::json toJson() const;
  bool operator==(const Tool&) const = default;
};

namespace ToolCatalog {

// Each built once, on first use (thread-safe), then only copied.
const Tool& getContext();
const Tool& listProjects();
const Tool& createProject();
const Tool& writePlan();
const Tool& addTasks();
const Tool& listTasks();
const Tool& nextTask();
const Tool& updateTask();
const Tool& reportBug();
const Tool& addNote();
const Tool& search();

// All eleven, in the fixed catalog order. Safe from any thread.
std::vector<Tool> tools();

// The tools/list result: {"tools": every tool's toJson(), in catalog order}.
// Built once, on first use (thread-safe); building it is a good part of the
// first answer's work, so the helper's build serializes it beforehand.
const nlohmann::json& listResult();
// listResult() serialized as an answer carries it (compact, invalid UTF-8
// replaced). Built once, on first use (thread-safe).
const std::string& listResultText();

}  // namespace ToolCatalog
}  // namespace tarnwick
