/*
 * Assembles the hand-off text as a list of paragraphs joined by blank lines. The opening sentence
 * and the closing instruction are always there; description, criteria, files and notes add text
 * only when they have content, so no empty headings or doubled gaps appear.
 */
#include "core/PromptBuilder.h"

#include "core/Text.h"

namespace tarnwick::PromptBuilder {

namespace {

// Only the first few notes go into the prompt: it is pasted into an agent's
// context and older notes are rarely what the agent needs.
constexpr std::size_t maxNotes = 3;

// Keeps a note with line breaks from spilling over the single "Notes:" line.
std::string onOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

std::string build(const Input& input) {
  std::vector<std::string> paragraphs;
  paragraphs.push_back("Work on " + input.key + " in the " + input.projectName +
                       " project: " + input.title + ".");

  // A description of nothing but white space is empty after trimming and adds no paragraph.
  std::string description = Text::trimmed(input.description);
  if (!description.empty()) paragraphs.push_back(std::move(description));

  if (!input.openCriteria.empty()) {
    std::vector<std::string> lines;
    for (const auto& criterion : input.openCriteria) lines.push_back("- " + criterion);
    paragraphs.push_back("Acceptance criteria:\n" + Text::joined(lines, "\n"));
  }

  // Files and notes share one paragraph, one line each, which is why they are gathered apart and
  // joined by a single line break.
  std::vector<std::string> context;
  if (!input.files.empty()) context.push_back("Files already touched: " + Text::joined(input.files, ", "));
  if (!input.notes.empty()) {
    std::vector<std::string> notes;
    // Notes are taken from the front, so the caller's order decides which three survive.
    for (std::size_t i = 0; i < input.notes.size() && i < maxNotes; ++i) {
      notes.push_back(onOneLine(input.notes[i]));
    }
    context.push_back("Notes: " + Text::joined(notes, " \u00B7 "));
  }
  if (!context.empty()) paragraphs.push_back(Text::joined(context, "\n"));

  paragraphs.push_back("When done, call update_task with status in_review and the commit hash.");
  return Text::joined(paragraphs, "\n\n");
}

const std::string& setupPrompt() {
  // Static, so the returned reference stays valid after the call.
  static const std::string text =
      "Use the Tarnwick MCP tools. Call get_context, then write_plan for this project based on the README and code, "
      "with 5\u201315 tasks in add_tasks format. Then call next_task.";
  return text;
}

}  // namespace tarnwick::PromptBuilder
