#include "core/PromptBuilder.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tarnwick::PromptBuilder {

namespace {

// Only the first few notes go into the prompt: it is pasted into an agent's
// context and older notes are rarely what the agent needs.
constexpr std::size_t maxNotes = 3;

bool isWhiteSpaceOrNewline(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// Trims Unicode white space and line breaks from both ends, by code point.
std::string trimWhiteSpace(const std::string& text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    if (!isWhiteSpaceOrNewline(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(s, 0, previous, c);
    if (!isWhiteSpaceOrNewline(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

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

  std::string description = trimWhiteSpace(input.description);
  if (!description.empty()) paragraphs.push_back(std::move(description));

  if (!input.openCriteria.empty()) {
    std::vector<std::string> lines;
    for (const auto& criterion : input.openCriteria) lines.push_back("- " + criterion);
    paragraphs.push_back("Acceptance criteria:\n" + join(lines, "\n"));
  }

  std::vector<std::string> context;
  if (!input.files.empty()) context.push_back("Files already touched: " + join(input.files, ", "));
  if (!input.notes.empty()) {
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < input.notes.size() && i < maxNotes; ++i) {
      notes.push_back(onOneLine(input.notes[i]));
    }
    context.push_back("Notes: " + join(notes, " \u00B7 "));
  }
  if (!context.empty()) paragraphs.push_back(join(context, "\n"));

  paragraphs.push_back("When done, call update_task with status in_review and the commit hash.");
  return join(paragraphs, "\n\n");
}

}  // namespace tarnwick::PromptBuilder
