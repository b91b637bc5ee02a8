/*
 * Runs a small state machine over a transcript's lines and yields usage records tagged with a task
 * and a phase. Each line is either skipped on a cheap byte test or read completely into facts_ and
 * then applied. Assistant lines record usage under the open window and then let their tool calls
 * change it; user lines can open a window by answering an earlier next_task call. Lines must come
 * in transcript order, and finish comes last, because only then is it known whether the board was
 * used at all.
 */
#include "core/usage/TranscriptParser.h"

#include <cstring>
#include <memory>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/usage/JsonLines.h"
#include "core/usage/TranscriptKeys.h"
#include "core/usage/TranscriptLine.h"

namespace tarnwick {

namespace {

namespace od = simdjson::ondemand;

// Whether a backslash is followed by a "u" somewhere in the text, sixteen
// bytes at a time: tool output has a backslash every few words, so looking at
// each one costs more than this.
bool hasUnicodeEscape(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i u = _mm_set1_epi8('u');
  // A round compares the bytes at i with those at i + 1, so it reads 17 bytes, and a pair that
  // straddles two blocks is still seen. With n = 40 it runs at 0 and 16 and leaves the bytes from
  // 32 on to the loop below.
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, backslash), _mm_cmpeq_epi8(next, u)))) return true;
  }
#endif
  for (; i + 1 < n; ++i) {
    if (p[i] == '\\' && p[i + 1] == 'u') return true;
  }
  return false;
}

// False only for a line that cannot be an assistant line: its bytes hold
// neither the string "assistant" nor a \u escape, which could spell it.
bool mayBeAssistant(std::string_view line) {
  static constexpr std::string_view word = "\"assistant\"";
  return ::memmem(line.data(), line.size(), word.data(), word.size()) != nullptr || hasUnicodeEscape(line);
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// The attribution run over one transcript.
class TranscriptParser::Stream::Impl {
 public:
  explicit Impl(const TranscriptParser& config) : config_(config) {}

  // One line; `capacity` bytes are readable from `begin` (at least `length`).
  void line(const char* begin, size_t length, size_t capacity) {
    // Once the folder and the session are known and no next_task answer is
    // awaited, only assistant lines can change the result. Most of a
    // transcript's bytes are tool output on user lines: they are passed over
    // unread.
    if (result_.cwd && result_.sessionId && pending_.empty() && !mayBeAssistant(std::string_view(begin, length))) {
      return;
    }
    od::document document;
    if (reader_.iterate(begin, length, capacity, document)) return;
    facts_.clear();
    // User lines matter only while a next_task answer is awaited.
    if (!facts_.read(document, !pending_.empty())) return;
    apply();
  }

  ParsedTranscript finish() {
    // This has to wait for the end, since the first board call may come on the last line. Without
    // one no window can have opened, so every record is still unattributed.
    if (!tracked_) {
      for (auto& usage : result_.usages) {
        if (usage.phase == UsagePhase::unattributed) usage.phase = UsagePhase::untracked;
      }
    }
    return std::move(result_);
  }

 private:
  // The task that usage is currently charged to. tail is set once the task went to review or done.
  // lastAt moves with each message charged to the window that has a readable time, so the idle cap
  // limits a single gap and not the length of the whole tail.
  struct Window {
    std::string key;
    bool tail = false;
    std::optional<TranscriptParser::Time> lastAt;
  };

  void apply() {
    // These come before the type check because a line of any type may carry them. The first value
    // found stays.
    if (!result_.cwd && facts_.cwd) result_.cwd = std::string(*facts_.cwd);
    if (!result_.sessionId && facts_.sessionId) result_.sessionId = std::string(*facts_.sessionId);
    if (!facts_.type || !facts_.messageIsObject) return;
    if (*facts_.type == "assistant") {
      applyAssistant();
    } else if (*facts_.type == "user") {
      applyUser();
    }
  }

  void applyAssistant() {
    std::optional<TranscriptParser::Time> ts;
    if (facts_.timestamp) ts = TranscriptParser::parseDate(*facts_.timestamp);

    // The phase is fixed before the message's own tool calls take effect.
    UsagePhase phase = UsagePhase::unattributed;
    std::optional<std::string> key;
    if (window_) {
      // Only a tail can lapse, and only when both times are known. With a cap of 1800, a gap of
      // exactly 1800 seconds is still follow-up, while 1801 closes the window and leaves this
      // message unattributed.
      bool lapsed = window_->tail && window_->lastAt && ts &&
                    std::chrono::duration<double>(*ts - *window_->lastAt).count() > config_.postReviewIdleCap;
      if (lapsed) {
        window_.reset();
      } else {
        key = window_->key;
        phase = window_->tail ? UsagePhase::followUp : UsagePhase::inProgress;
        if (ts) window_->lastAt = ts;
      }
    }

    recordUsage(phase, std::move(key));

    // The calls take effect even when recordUsage dropped the line as a repeat, so a message
    // spread over several lines loses none of them.
    for (const TranscriptLine::ToolCall& call : facts_.calls) {
      if (!isBoardTool(call.name)) continue;
      tracked_ = true;
      if (endsWith(call.name, "next_task")) {
        // The answer arrives on a later user line and is matched by this id; a call without one
        // cannot open a window.
        if (call.hasId) pending_.emplace(call.id);
      } else if (endsWith(call.name, "update_task")) {
        if (!call.inputIsObject || !call.hasKey || !call.hasStatus) continue;
        auto named = TranscriptKeys::normalizeKey(call.key);
        if (!named) continue;
        if (call.status == "in_progress") {
          // Replaces whatever window was open, also one for another task, and ends the tail if
          // this task is resumed.
          window_ = Window{*named, false, ts};
        } else if (call.status == "in_review" || call.status == "done") {
          // A status change for a task other than the window's leaves the window alone.
          if (window_ && window_->key == *named) window_->tail = true;
        } else if (call.status == "backlog" || call.status == "cancelled") {
          if (window_ && window_->key == *named) window_.reset();
        }
      }
    }
  }

  void recordUsage(UsagePhase phase, std::optional<std::string> key) {
    if (!facts_.hasUsage || !facts_.model || *facts_.model == "<synthetic>") return;
    std::string_view id = facts_.messageId.value_or(std::string_view{});
    std::string_view requestId = facts_.requestId.value_or(std::string_view{});
    if (id.empty() && requestId.empty()) return;
    std::string messageKey;
    messageKey.reserve(id.size() + 1 + requestId.size());
    messageKey.append(id).append(":").append(requestId);
    // The first line with a given key wins, so repeats do not count the same tokens twice. insert
    // copies the key, which leaves messageKey free to be moved below.
    if (!seen_.insert(messageKey).second) return;
    TranscriptUsage usage;
    usage.messageKey = std::move(messageKey);
    usage.model = std::string(*facts_.model);
    usage.input = facts_.input;
    usage.output = facts_.output;
    usage.cacheWrite = facts_.cacheWrite;
    usage.cacheRead = facts_.cacheRead;
    usage.at = std::string(facts_.timestamp.value_or(std::string_view{}));
    usage.taskKey = std::move(key);
    usage.phase = phase;
    usage.sessionId = result_.sessionId.value_or(std::string{});
    usage.isSidechain = facts_.isSidechain;
    result_.usages.push_back(std::move(usage));
  }

  void applyUser() {
    for (const TranscriptLine::ToolResult& result : facts_.results) {
      auto pending = pending_.find(std::string(result.toolUseId));
      if (pending == pending_.end()) continue;
      // The id is dropped even if the answer names no key. Once none is left, user lines can be
      // skipped again, and a window that was open stays open.
      pending_.erase(pending);
      if (auto key = TranscriptKeys::claimedKey(result.texts)) {
        std::optional<TranscriptParser::Time> at;
        if (facts_.timestamp) at = TranscriptParser::parseDate(*facts_.timestamp);
        window_ = Window{std::move(*key), false, at};
      }
    }
  }

  bool isBoardTool(std::string_view name) const {
    // A name shorter than the prefix gives a shorter substr and fails to match. With no prefixes
    // configured, nothing counts as a board tool.
    for (const auto& prefix : config_.toolPrefixes) {
      if (name.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
  }

  const TranscriptParser& config_;
  JsonLines::Reader reader_;
  TranscriptLine facts_;
  ParsedTranscript result_;
  std::unordered_set<std::string> seen_;
  // Ids of next_task calls still waiting for an answer. They are owned strings because the views
  // in facts_ die with the next line.
  std::unordered_set<std::string> pending_;
  std::optional<Window> window_;
  bool tracked_ = false;
};

TranscriptParser::Stream::Stream(const TranscriptParser& parser) : impl_(std::make_unique<Impl>(parser)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
TranscriptParser::Stream::~Stream() = default;

void TranscriptParser::Stream::line(const char* begin, size_t length, size_t capacity) {
  impl_->line(begin, length, capacity);
}

ParsedTranscript TranscriptParser::Stream::finish() { return impl_->finish(); }

ParsedTranscript TranscriptParser::parse(std::string_view data) const {
  Stream stream(*this);
  JsonLines::forEachLine(data, [&](const char* begin, size_t length, size_t capacity) {
    stream.line(begin, length, capacity);
  });
  return stream.finish();
}

ParsedTranscript TranscriptParser::parse(const std::vector<std::string>& lines) const {
  Stream stream(*this);
  // Passing the size as capacity promises no readable bytes beyond the string's text.
  for (const auto& line : lines) stream.line(line.data(), line.size(), line.size());
  return stream.finish();
}

}  // namespace tarnwick
