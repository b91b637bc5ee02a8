/*
 * Turns the loosely typed JSON of a tool call into typed C++ values. The constructor settles the
 * input to an object once; the keyed readers then look their key up through value(), test the JSON
 * type and copy the result out. A wrong type comes back as nullopt, while requiredString() and
 * throwUnknownValue() raise an invalid-argument error that names the key or the allowed words. No
 * method here changes the stored arguments, so readers may be called in any order.
 */
#include "mcp/ToolArgs.h"

#include <cmath>

#include "core/TarnwickError.h"
#include "core/Text.h"

namespace tarnwick {

using nlohmann::json;

// The type is tested before the move, so an array, string or null becomes {} and every later
// lookup misses.
ToolArgs::ToolArgs(json arguments)
    : arguments_(arguments.is_object() ? std::move(arguments) : json::object()) {}

// The pointer refers into arguments_, so it must not outlive this object. A key sent as null
// yields a pointer to a JSON null, not nullptr.
const json* ToolArgs::value(const std::string& key) const {
  auto it = arguments_.find(key);
  return it == arguments_.end() ? nullptr : &*it;
}

bool ToolArgs::contains(const std::string& key) const { return value(key) != nullptr; }

// Text that shows nothing (zero-width or format characters alone) counts as
// missing, as empty text does.
bool ToolArgs::isBlank(const std::string& text) { return Text::isBlank(text); }

void ToolArgs::throwUnknownValue(std::string_view noun, const json& value,
                                 const std::vector<std::string_view>& allowed) {
  std::string sentence = "Unknown " + std::string(noun) + " ";
  sentence += value.is_string() ? "\"" + value.get<std::string>() + "\"" : value.dump();
  sentence += ". Use one of: ";
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (i > 0) sentence += ", ";
    sentence += allowed[i];
  }
  sentence += ".";
  throw TarnwickError::invalidArgument(sentence);
}

std::string ToolArgs::requiredString(const std::string& key) const {
  const json* v = value(key);
  if (v && v->is_string()) {
    const auto& text = v->get_ref<const std::string&>();
    if (!isBlank(text)) return text;
  }
  throw TarnwickError::invalidArgument("The \"" + key + "\" argument is required.");
}

std::optional<std::string> ToolArgs::string(const std::string& key) const {
  const json* v = value(key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

std::optional<int64_t> ToolArgs::integerValue(const json& v) {
  // Unsigned is tested first because is_number_integer() is also true for unsigned values;
  // 9223372036854775808 would otherwise turn negative instead of reading as absent.
  if (v.is_number_unsigned()) {
    auto n = v.get<uint64_t>();
    if (n > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    // Truncation comes before the range test: 2.9 gives 2 and -2.7 gives -2.
    double d = std::trunc(v.get<double>());
    // [-2^63, 2^63): the doubles that convert to int64 without overflow.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::optional<int64_t> ToolArgs::integer(const std::string& key) const {
  const json* v = value(key);
  if (!v) return std::nullopt;
  return integerValue(*v);
}

std::optional<bool> ToolArgs::boolean(const std::string& key) const {
  const json* v = value(key);
  if (v && v->is_boolean()) return v->get<bool>();
  return std::nullopt;
}

std::optional<std::vector<std::string>> ToolArgs::strings(const std::string& key) const {
  const json* v = value(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& element : *v) {
    // Other elements are skipped, so ["a", 1, "b"] gives a and b. An empty array gives an empty
    // list, which is not the same as absent.
    if (element.is_string()) out.push_back(element.get<std::string>());
  }
  return out;
}

std::optional<std::vector<json>> ToolArgs::objects(const std::string& key) const {
  const json* v = value(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<json> out;
  for (const auto& element : *v) {
    if (element.is_object()) out.push_back(element);
  }
  return out;
}

}  // namespace tarnwick
