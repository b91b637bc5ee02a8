#include "core/usage/TranscriptLine.h"

#include <limits>
#include <type_traits>

#include "core/usage/Saturating.h"

namespace tarnwick {

namespace {

namespace od = simdjson::ondemand;

// Hands every member of `object` to visit(key, value) in document order. False
// on a parse error or as soon as visit returns false.
template <class Visit>
bool forEachField(od::object& object, Visit&& visit) {
  for (auto field : object) {
    std::string_view key;
    od::value value;
    if (field.unescaped_key().get(key) || field.value().get(value)) return false;
    if (!visit(key, value)) return false;
  }
  return true;
}

// Hands every element of `array` to visit(value). False on a parse error or as
// soon as visit returns false.
template <class Visit>
bool forEachElement(od::array& array, Visit&& visit) {
  for (auto element : array) {
    od::value value;
    if (element.get(value) || !visit(value)) return false;
  }
  return true;
}

// The value as an object or an array (T) in `out`, or nothing there when it
// is of another type. False on a parse error.
template <class T>
bool readShaped(od::value value, std::optional<T>& out) {
  static_assert(std::is_same_v<T, od::object> || std::is_same_v<T, od::array>);
  constexpr od::json_type wanted = std::is_same_v<T, od::object> ? od::json_type::object : od::json_type::array;
  od::json_type type;
  if (value.type().get(type)) return false;
  if (type != wanted) return true;
  T shaped;
  if (value.get(shaped)) return false;
  out = shaped;
  return true;
}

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
  return forEachField(usage, [&](std::string_view key, od::value value) {
    if (key == "input_tokens") return readCount(value, facts.input);
    if (key == "output_tokens") return readCount(value, facts.output);
    if (key == "cache_creation_input_tokens") return readCount(value, facts.cacheWrite);
    if (key == "cache_read_input_tokens") return readCount(value, facts.cacheRead);
    return true;
  });
}

bool readToolInput(od::object input, TranscriptLine::ToolCall& call) {
  return forEachField(input, [&](std::string_view key, od::value value) {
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
    return true;
  });
}

// One block of an assistant message's content; keeps it when it is a tool_use
// with a text name.
bool readAssistantBlock(od::value block, TranscriptLine& facts) {
  std::optional<od::object> object;
  if (!readShaped(block, object)) return false;
  if (!object) return true;
  std::optional<std::string_view> blockType, name, id;
  TranscriptLine::ToolCall call;
  const bool wellFormed = forEachField(*object, [&](std::string_view key, od::value value) {
    if (key == "type") return readText(value, blockType);
    if (key == "name") return readText(value, name);
    if (key == "id") return readText(value, id);
    if (key == "input") {
      std::optional<od::object> input;
      if (!readShaped(value, input)) return false;
      if (input) {
        if (!readToolInput(*input, call)) return false;
        call.inputIsObject = true;
      }
    }
    return true;
  });
  if (!wellFormed) return false;
  if (blockType != "tool_use" || !name) return true;
  call.name = *name;
  call.hasId = id.has_value();
  if (id) call.id = *id;
  facts.calls.push_back(call);
  return true;
}

bool readAssistantMessage(od::object message, TranscriptLine& facts) {
  return forEachField(message, [&](std::string_view key, od::value value) {
    if (key == "id") return readText(value, facts.messageId);
    if (key == "model") return readText(value, facts.model);
    if (key == "usage") {
      std::optional<od::object> usage;
      if (!readShaped(value, usage)) return false;
      if (usage) {
        if (!readUsage(*usage, facts)) return false;
        facts.hasUsage = true;
      }
    } else if (key == "content") {
      std::optional<od::array> blocks;
      if (!readShaped(value, blocks)) return false;
      if (blocks) {
        return forEachElement(*blocks, [&](od::value block) { return readAssistantBlock(block, facts); });
      }
    }
    return true;
  });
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
  std::optional<od::array> elements;
  if (!readShaped(content, elements)) return false;
  if (!elements) return true;
  return forEachElement(*elements, [&](od::value element) {
    std::optional<od::object> object;
    if (!readShaped(element, object)) return false;
    if (!object) return true;
    return forEachField(*object, [&](std::string_view key, od::value member) {
      if (key != "text") return true;
      std::optional<std::string_view> text;
      if (!readText(member, text)) return false;
      if (text) result.texts.push_back(*text);
      return true;
    });
  });
}

// One block of a user message's content; keeps it when it is a tool_result
// with a text tool_use_id.
bool readUserBlock(od::value blockValue, TranscriptLine& facts) {
  std::optional<od::object> block;
  if (!readShaped(blockValue, block)) return false;
  if (!block) return true;
  std::optional<std::string_view> kind, toolUseId;
  TranscriptLine::ToolResult result;
  const bool wellFormed = forEachField(*block, [&](std::string_view name, od::value memberValue) {
    if (name == "type") return readText(memberValue, kind);
    if (name == "tool_use_id") return readText(memberValue, toolUseId);
    if (name == "content") {
      result.texts.clear();
      return readResultContent(memberValue, result);
    }
    return true;
  });
  if (!wellFormed) return false;
  if (kind != "tool_result" || !toolUseId) return true;
  result.toolUseId = *toolUseId;
  facts.results.push_back(std::move(result));
  return true;
}

bool readUserMessage(od::object message, TranscriptLine& facts) {
  return forEachField(message, [&](std::string_view key, od::value value) {
    if (key != "content") return true;
    std::optional<od::array> blocks;
    if (!readShaped(value, blocks)) return false;
    if (!blocks) return true;
    return forEachElement(*blocks, [&](od::value block) { return readUserBlock(block, facts); });
  });
}

}  // namespace

bool TranscriptLine::read(od::document& document, bool readResults) {
  od::object object;
  if (document.get_object().get(object)) return false;
  const bool wellFormed = forEachField(object, [&](std::string_view key, od::value value) {
    if (key == "cwd") return readText(value, cwd);
    if (key == "sessionId") return readText(value, sessionId);
    if (key == "type") return readText(value, type);
    if (key == "requestId") return readText(value, requestId);
    if (key == "timestamp") return readText(value, timestamp);
    if (key == "isSidechain") {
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
    return true;
  });
  if (!wellFormed) return false;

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
