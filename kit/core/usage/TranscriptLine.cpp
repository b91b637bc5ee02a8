#include "core/usage/TranscriptLine.h"

#include <limits>

#include "core/usage/Saturating.h"

namespace tarnwick {

namespace {

namespace od = simdjson::ondemand;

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

bool readUsage(od::object usage, TranscriptLine& facts) {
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

bool readToolInput(od::object input, TranscriptLine::ToolCall& call) {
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
bool readAssistantBlock(od::value block, TranscriptLine& facts) {
  od::json_type type;
  if (block.type().get(type)) return false;
  if (type != od::json_type::object) return true;
  od::object object;
  if (block.get_object().get(object)) return false;
  std::optional<std::string_view> blockType, name, id;
  TranscriptLine::ToolCall call;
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

bool readAssistantMessage(od::object message, TranscriptLine& facts) {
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
bool readResultContent(od::value content, TranscriptLine::ToolResult& result) {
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

bool readUserMessage(od::object message, TranscriptLine& facts) {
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
      TranscriptLine::ToolResult result;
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

}  // namespace

bool TranscriptLine::read(od::document& document, bool readResults) {
  od::object object;
  if (document.get_object().get(object)) return false;
  for (auto field : object) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (key == "cwd") {
      if (!readText(value, cwd)) return false;
    } else if (key == "sessionId") {
      if (!readText(value, sessionId)) return false;
    } else if (key == "type") {
      if (!readText(value, type)) return false;
    } else if (key == "requestId") {
      if (!readText(value, requestId)) return false;
    } else if (key == "timestamp") {
      if (!readText(value, timestamp)) return false;
    } else if (key == "isSidechain") {
      od::json_type kind;
      if (value.type().get(kind)) return false;
      bool flag = false;
      if (kind == od::json_type::boolean && value.get_bool().get(flag)) return false;
      isSidechain = flag;
    } else if (key == "message") {
      od::json_type kind;
      if (value.type().get(kind)) return false;
      messageIsObject = kind == od::json_type::object;
    }
  }

  // Only two kinds of line look inside the message.
  bool assistant = type == "assistant" && messageIsObject;
  bool user = type == "user" && messageIsObject && readResults;
  if (!assistant && !user) return true;
  if (object.reset().error()) return false;
  od::object message;
  if (object.find_field_unordered("message").get_object().get(message)) return false;
  return assistant ? readAssistantMessage(message, *this) : readUserMessage(message, *this);
}

}  // namespace tarnwick
