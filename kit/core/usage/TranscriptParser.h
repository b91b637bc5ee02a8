#pragma once
// Reads one Claude Code session transcript (JSON lines) into one usage record
// per assistant message, each attributed to the task whose window it fell in.
// Windows open when the agent moves a task to in progress with the board's
// update_task tool, or when next_task hands it a task; they close or go into a
// follow-up tail on later status changes. Only ids, the model, counts, times
// and task keys are kept, never message text.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/usage/UsagePhase.h"

namespace tarnwick {

// One assistant message's usage.
struct TranscriptUsage {
  std::string messageKey;  // message id, ":" and request id (either may be empty, not both)
  std::string model;       // as written in the transcript
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  std::string at;                      // the line's "timestamp" text as written, or empty
  std::optional<std::string> taskKey;  // upper-case key of the window, absent outside one
  UsagePhase phase = UsagePhase::unattributed;
  std::string sessionId;  // the session id known when the line was read, or empty
  bool isSidechain = false;

  bool operator==(const TranscriptUsage&) const = default;
};

struct ParsedTranscript {
  std::optional<std::string> cwd;        // first "cwd" of any line
  std::optional<std::string> sessionId;  // first "sessionId" of any line
  std::vector<TranscriptUsage> usages;   // in transcript order

  bool operator==(const ParsedTranscript&) const = default;
};

// Configuration only: every parse starts from an empty state, so a window never
// spans two files. parse() is pure and may run on any thread.
struct TranscriptParser {
  using Time = std::chrono::system_clock::time_point;

  // Prefixes under which the agent sees the board's MCP tools ("mcp__tarnwick__").
  std::vector<std::string> toolPrefixes;
  // Actor id under which the scanner stores the usage; the parser ignores it.
  std::string agentId;
  // Seconds a window may stay idle after its task went to review or done.
  double postReviewIdleCap = 1800;

  // The whole file's bytes: invalid UTF-8 is replaced with U+FFFD, the text is
  // split at line feeds, empty lines are dropped. Never throws (short of memory).
  ParsedTranscript parse(std::string_view data) const;
  // One JSON object per entry; lines that are not JSON objects are skipped.
  ParsedTranscript parse(const std::vector<std::string>& lines) const;

  // Parses one transcript handed over line by line, for callers that read the
  // file in pieces; the result equals parse() of the same lines. The parser
  // must outlive the stream.
  class Stream {
   public:
    explicit Stream(const TranscriptParser& parser);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // One line without its line feed. `capacity` bytes are readable from
    // begin (at least `length`); the line is copied only when fewer than
    // simdjson's padding follow it.
    void line(const char* begin, size_t length, size_t capacity);
    // The transcript so far; the stream is spent afterwards.
    ParsedTranscript finish();

   private:
    class Impl;
    std::unique_ptr<Impl> impl_;
  };

  // An internet date-time ("2025-01-02T03:04:05.678Z", or with a "+02:00"
  // offset), with or without fractional seconds; absent for anything else.
  static std::optional<Time> parseDate(std::string_view text);
};

}  // namespace tarnwick
