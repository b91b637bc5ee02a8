#include "core/usage/TranscriptParser.h"

#include <limits>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/usage/JsonLines.h"
#include "core/usage/Saturating.h"
#include "core/usage/TranscriptKeys.h"

namespace tarnwick {

namespace {

namespace od = simdjson::ondemand;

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

// Everything the attribution needs from one line, read before anything is
// applied, so a line that turns out to be broken half-way changes nothing.
struct LineFacts {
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

  // Back to a blank line, keeping the lists' storage.
  void clear() {
    auto keptCalls = std::move(calls);
    auto keptResults = std::move(results);
    *this = LineFacts{};
    calls = std::move(keptCalls);
    results = std::move(keptResults);
    calls.clear();
    results.clear();
  }
};

// A JSON text value, when the value is text.
bool readText(od::value value, std::optional<std::string_view>& out) {
  od::json_type type;
  if (value.type().get(type)) return false;
  if (type != od::json_type::string) return true;
  std::string_view text;
  if (value.get_string().get(text)) return false;
  out = text;
  return true;
}

// Token counts: integers as they are, fractions truncated toward zero,
// anything outside the 64-bit range clamped to it, other types 0.
bool readCount(od::value value, int64_t& out) {
  od::json_type type;
  if (value.type().get(type)) return false;
  out = 0;
  if (type != od::json_type::number) return true;
  int64_t integer;
  if (!value.get_int64().get(integer)) {
    out = integer;
    return true;
  }
  double real;
  if (!value.get_double().get(real)) {
    out = Saturating::fromDouble(real);  // static_cast truncates toward zero
    return true;
  }
  // Too large even for a double (1e400): clamp by its sign.
  std::string_view raw = value.raw_json_token();
  out = (!raw.empty() && raw.front() == '-') ? std::numeric_limits<int64_t>::min()
                                              : std::numeric_limits<int64_t>::max();
  return true;
}

bool readUsage(od::object usage, LineFacts& facts) {
  for (auto field : usage) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (key == "input_tokens") {
      if (!readCount(value, facts.input)) return false;
    } else if (key == "output_tokens") {
      if (!readCount(value, facts.output)) return false;
    } else if (key == "cache_creation_input_tokens") {
      if (!readCount(value, facts.cacheWrite)) return false;
    } else if (key == "cache_read_input_tokens") {
      if (!readCount(value, facts.cacheRead)) return false;
    }
  }
  return true;
}

bool readToolInput(od::object input, ToolCall& call) {
  for (auto field : input) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    std::optional<std::string_view> text;
    if (key == "key") {
      if (!readText(value, text)) return false;
      call.hasKey = text.has_value();
      if (text) call.key = *text;
    } else if (key == "status") {
      if (!readText(value, text)) return false;
      call.hasStatus = text.has_value();
      if (text) call.status = *text;
    }
  }
  return true;
}

// One block of an assistant message's content; keeps it when it is a tool_use
// with a text name.
bool readAssistantBlock(od::value block, LineFacts& facts) {
  od::json_type type;
  if (block.type().get(type)) return false;
  if (type != od::json_type::object) return true;
  od::object object;
  if (block.get_object().get(object)) return false;
  std::optional<std::string_view> blockType, name, id;
  ToolCall call;
  for (auto field : object) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (key == "type") {
      if (!readText(value, blockType)) return false;
    } else if (key == "name") {
      if (!readText(value, name)) return false;
    } else if (key == "id") {
      if (!readText(value, id)) return false;
    } else if (key == "input") {
      od::json_type inputType;
      if (value.type().get(inputType)) return false;
      if (inputType == od::json_type::object) {
        od::object input;
        if (value.get_object().get(input) || !readToolInput(input, call)) return false;
        call.inputIsObject = true;
      }
    }
  }
  if (blockType != "tool_use" || !name) return true;
  call.name = *name;
  call.hasId = id.has_value();
  if (id) call.id = *id;
  facts.calls.push_back(call);
  return true;
}

bool readAssistantMessage(od::object message, LineFacts& facts) {
  for (auto field : message) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (key == "id") {
      if (!readText(value, facts.messageId)) return false;
    } else if (key == "model") {
      if (!readText(value, facts.model)) return false;
    } else if (key == "usage") {
      od::json_type type;
      if (value.type().get(type)) return false;
      if (type == od::json_type::object) {
        od::object usage;
        if (value.get_object().get(usage) || !readUsage(usage, facts)) return false;
        facts.hasUsage = true;
      }
    } else if (key == "content") {
      od::json_type type;
      if (value.type().get(type)) return false;
      if (type != od::json_type::array) continue;
      od::array blocks;
      if (value.get_array().get(blocks)) return false;
      for (auto element : blocks) {
        od::value block;
        if (element.get(block) || !readAssistantBlock(block, facts)) return false;
      }
    }
  }
  return true;
}

// A tool result's content: a text is one block; a list gives the "text" of each
// element that has one.
bool readResultContent(od::value content, ToolResult& result) {
  od::json_type type;
  if (content.type().get(type)) return false;
  if (type == od::json_type::string) {
    std::string_view text;
    if (content.get_string().get(text)) return false;
    result.texts.push_back(text);
    return true;
  }
  if (type != od::json_type::array) return true;
  od::array elements;
  if (content.get_array().get(elements)) return false;
  for (auto element : elements) {
    od::value value;
    if (element.get(value)) return false;
    od::json_type elementType;
    if (value.type().get(elementType)) return false;
    if (elementType != od::json_type::object) continue;
    od::object object;
    if (value.get_object().get(object)) return false;
    for (auto field : object) {
      std::string_view key;
      od::value member;
      if (field.unescaped_key().get(key) || field.value().get(member)) return false;
      if (key != "text") continue;
      std::optional<std::string_view> text;
      if (!readText(member, text)) return false;
      if (text) result.texts.push_back(*text);
    }
  }
  return true;
}

bool readUserMessage(od::object message, LineFacts& facts) {
  for (auto field : message) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (key != "content") continue;
    od::json_type type;
    if (value.type().get(type)) return false;
    if (type != od::json_type::array) continue;
    od::array blocks;
    if (value.get_array().get(blocks)) return false;
    for (auto element : blocks) {
      od::value blockValue;
      if (element.get(blockValue)) return false;
      od::json_type blockType;
      if (blockValue.type().get(blockType)) return false;
      if (blockType != od::json_type::object) continue;
      od::object block;
      if (blockValue.get_object().get(block)) return false;
      std::optional<std::string_view> kind, toolUseId;
      ToolResult result;
      for (auto member : block) {
        std::string_view name;
        od::value memberValue;
        if (member.unescaped_key().get(name) || member.value().get(memberValue)) return false;
        if (name == "type") {
          if (!readText(memberValue, kind)) return false;
        } else if (name == "tool_use_id") {
          if (!readText(memberValue, toolUseId)) return false;
        } else if (name == "content") {
          result.texts.clear();
          if (!readResultContent(memberValue, result)) return false;
        }
      }
      if (kind != "tool_result" || !toolUseId) continue;
      result.toolUseId = *toolUseId;
      facts.results.push_back(std::move(result));
    }
  }
  return true;
}

// The key of the task a next_task call handed over. The board's result is two
// text blocks: compact JSON ({"claimed", "task": {..., "key"}, ...}) and a
// summary ("Claimed TW-45: ..." or "Next up is TW-45: ..."). Each block is read
// as JSON on its own first; the first key-shaped token of the text is only the
// last resort, because the JSON lists the agent's other tasks before the key.
std::optional<std::string> taskKeyInResult(const std::vector<std::string_view>& texts) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) joined += '\n';
    joined += texts[i];
  }
  if (joined.empty()) return std::nullopt;

  std::vector<std::string_view> candidates(texts.begin(), texts.end());
  if (texts.size() > 1) candidates.push_back(joined);
  bool sawObject = false;
  for (std::string_view text : candidates) {
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) continue;
    sawObject = true;
    if (auto task = json.find("task"); task != json.end() && task->is_object()) {
      if (auto key = task->find("key"); key != task->end() && key->is_string()) {
        if (auto normal = TranscriptKeys::normalizeKey(key->get_ref<const std::string&>())) return normal;
      }
    }
    if (auto key = json.find("key"); key != json.end() && key->is_string()) {
      if (auto normal = TranscriptKeys::normalizeKey(key->get_ref<const std::string&>())) return normal;
    }
  }
  // A JSON answer without a task (an empty board) names nothing to work on.
  if (sawObject) return std::nullopt;

  static constexpr std::string_view openings[] = {"Claimed ", "Next up is "};
  size_t lineStart = 0;
  while (lineStart <= joined.size()) {
    size_t lineEnd = joined.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = joined.size();
    std::string_view line(joined.data() + lineStart, lineEnd - lineStart);
    for (std::string_view opening : openings) {
      if (line.substr(0, opening.size()) != opening) continue;
      std::string_view rest = line.substr(opening.size());
      size_t colon = rest.find(':');
      if (colon == std::string_view::npos) continue;
      if (auto key = TranscriptKeys::normalizeKey(rest.substr(0, colon))) return key;
    }
    lineStart = lineEnd + 1;
  }

  std::string upper = TranscriptKeys::upper(joined);
  if (auto match = TranscriptKeys::firstMatch(upper)) return std::string(*match);
  return std::nullopt;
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
    od::document document;
    if (reader_.iterate(begin, length, capacity, document)) return;
    facts_.clear();
    if (!read(document)) return;
    apply();
  }

  ParsedTranscript finish() {
    if (!tracked_) {
      for (auto& usage : result_.usages) {
        if (usage.phase == UsagePhase::unattributed) usage.phase = UsagePhase::untracked;
      }
    }
    return std::move(result_);
  }

 private:
  struct Window {
    std::string key;
    bool tail = false;
    std::optional<TranscriptParser::Time> lastAt;
  };

  bool read(od::document& document) {
    od::object object;
    if (document.get_object().get(object)) return false;
    for (auto field : object) {
      std::string_view key;
      od::value value;
      if (field.unescaped_key().get(key) || field.value().get(value)) return false;
      if (key == "cwd") {
        if (!readText(value, facts_.cwd)) return false;
      } else if (key == "sessionId") {
        if (!readText(value, facts_.sessionId)) return false;
      } else if (key == "type") {
        if (!readText(value, facts_.type)) return false;
      } else if (key == "requestId") {
        if (!readText(value, facts_.requestId)) return false;
      } else if (key == "timestamp") {
        if (!readText(value, facts_.timestamp)) return false;
      } else if (key == "isSidechain") {
        od::json_type type;
        if (value.type().get(type)) return false;
        bool flag = false;
        if (type == od::json_type::boolean && value.get_bool().get(flag)) return false;
        facts_.isSidechain = flag;
      } else if (key == "message") {
        od::json_type type;
        if (value.type().get(type)) return false;
        facts_.messageIsObject = type == od::json_type::object;
      }
    }

    // Only two kinds of line look inside the message; user lines only while a
    // next_task answer is awaited.
    bool assistant = facts_.type == "assistant" && facts_.messageIsObject;
    bool user = facts_.type == "user" && facts_.messageIsObject && !pending_.empty();
    if (!assistant && !user) return true;
    if (object.reset().error()) return false;
    od::object message;
    if (object.find_field_unordered("message").get_object().get(message)) return false;
    return assistant ? readAssistantMessage(message, facts_) : readUserMessage(message, facts_);
  }

  void apply() {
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

    for (const ToolCall& call : facts_.calls) {
      if (!isBoardTool(call.name)) continue;
      tracked_ = true;
      if (endsWith(call.name, "next_task")) {
        if (call.hasId) pending_.emplace(call.id);
      } else if (endsWith(call.name, "update_task")) {
        if (!call.inputIsObject || !call.hasKey || !call.hasStatus) continue;
        auto named = TranscriptKeys::normalizeKey(call.key);
        if (!named) continue;
        if (call.status == "in_progress") {
          window_ = Window{*named, false, ts};
        } else if (call.status == "in_review" || call.status == "done") {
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
    for (const ToolResult& result : facts_.results) {
      auto pending = pending_.find(std::string(result.toolUseId));
      if (pending == pending_.end()) continue;
      pending_.erase(pending);
      if (auto key = taskKeyInResult(result.texts)) {
        std::optional<TranscriptParser::Time> at;
        if (facts_.timestamp) at = TranscriptParser::parseDate(*facts_.timestamp);
        window_ = Window{std::move(*key), false, at};
      }
    }
  }

  bool isBoardTool(std::string_view name) const {
    for (const auto& prefix : config_.toolPrefixes) {
      if (name.substr(0, prefix.size()) == prefix) return true;
    }
    return false;
  }

  const TranscriptParser& config_;
  JsonLines::Reader reader_;
  LineFacts facts_;
  ParsedTranscript result_;
  std::unordered_set<std::string> seen_;
  std::unordered_set<std::string> pending_;
  std::optional<Window> window_;
  bool tracked_ = false;
};

TranscriptParser::Stream::Stream(const TranscriptParser& parser) : impl_(std::make_unique<Impl>(parser)) {}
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
  for (const auto& line : lines) stream.line(line.data(), line.size(), line.size());
  return stream.finish();
}

}  // namespace tarnwick
