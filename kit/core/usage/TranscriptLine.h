#pragma once
// One line of a Claude Code transcript, as far as usage attribution reads it,
// pulled out of the JSON by simdjson's on-demand parser in one pass.

#include <cstdint>
#include <utility>
#include <optional>
#include <string_view>
#include <vector>

#include <simdjson.h>

namespace tarnwick {

// Everything the attribution needs from one transcript line, read before
// anything is applied, so a line that turns out to be broken half-way changes
// nothing. The texts are views into the document being read (or its parser's
// string buffer): valid until that parser reads the next line.
struct TranscriptLine {
  // What one tool_use block of an assistant message asks of the board.
  struct ToolCall {
    std::string_view name;
    std::string_view id;
    bool hasId = false;
    bool inputIsObject = false;
    std::string_view key;
    bool hasKey = false;
    std::string_view status;
    bool hasStatus = false;
  };

  // One tool_result block of a user line: which call it answers and its text
  // blocks (a plain string content is one block).
  struct ToolResult {
    std::string_view toolUseId;
    std::vector<std::string_view> texts;
  };

  std::optional<std::string_view> cwd;
  std::optional<std::string_view> sessionId;
  std::optional<std::string_view> type;
  std::optional<std::string_view> requestId;
  std::optional<std::string_view> timestamp;
  bool isSidechain = false;
  bool messageIsObject = false;

  std::optional<std::string_view> messageId;
  std::optional<std::string_view> model;
  bool hasUsage = false;
  int64_t input = 0, output = 0, cacheWrite = 0, cacheRead = 0;
  std::vector<ToolCall> calls;
  std::vector<ToolResult> results;

  // Reads one line: its top-level members, then, for an assistant line with a
  // message object, the message's id, model, usage and tool_use blocks, and for
  // a user line (only when readResults is set) its tool_result blocks. False
  // when the line is not a well-formed JSON object; the members are then
  // meaningless. Call clear() first.
  bool read(simdjson::ondemand::document& document, bool readResults);

  // Back to a blank line, keeping the lists' storage.
  void clear() {
    auto keptCalls = std::move(calls);
    auto keptResults = std::move(results);
    *this = TranscriptLine{};
    calls = std::move(keptCalls);
    results = std::move(keptResults);
    calls.clear();
    results.clear();
  }
};

}  // namespace tarnwick
