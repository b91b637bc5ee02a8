#pragma once
// Import of a pasted Markdown checklist: top-level checkboxes become tasks,
// items nested below them become the tasks' acceptance criteria.

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::TodoImport {

struct ImportedTask {
  std::string title;
  bool done = false;
  std::vector<std::string> criteria;

  bool operator==(const ImportedTask&) const = default;
};

// Parses the text line by line (lines end at a line feed only). The first
// checkbox item fixes the base indentation: checkboxes at or above it start
// tasks, deeper items (checkboxes or plain bullets) become criteria of the
// task being built. Tasks with an empty title are dropped with their criteria.
// Returns the tasks in text order. Cannot fail.
std::vector<ImportedTask> parse(std::string_view text);

}  // namespace tarnwick::TodoImport
