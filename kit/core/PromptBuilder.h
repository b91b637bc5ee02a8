#pragma once
// The hand-off prompt: plain text a person copies from a task into a coding
// agent so the agent picks up exactly that task and reports back through the
// board's tools. Pure text assembly; no database, no side effects.

#include <string>
#include <vector>

namespace tarnwick::PromptBuilder {

struct Input {
  std::string key;                        // PREFIX-N
  std::string projectName;
  std::string title;
  std::string description;                // Markdown
  std::vector<std::string> openCriteria;  // unticked criteria, in criterion order
  std::vector<std::string> files;         // repository paths recorded on the task
  std::vector<std::string> notes;         // note bodies, in the caller's order
};

// Builds the prompt: paragraphs joined by one blank line, no line break before
// the first or after the last. Cannot fail.
std::string build(const Input& input);

// The fixed prompt that asks a new agent to plan the project.
const std::string& setupPrompt();

}  // namespace tarnwick::PromptBuilder
