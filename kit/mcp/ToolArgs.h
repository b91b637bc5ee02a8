#pragma once
// Readers of a tool call's arguments. Most are lenient: a value of another
// JSON type than expected reads as absent. requiredString() fails on a
// missing value, and the enumeration readers on a value that is not one of
// the allowed words, since dropping it would widen what the agent asked for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Text.h"
#include "data/Enums.h"

namespace tarnwick {

class ToolArgs {
 public:
  // `arguments` should be an object; anything else reads as an empty one.
  explicit ToolArgs(nlohmann::json arguments = nlohmann::json::object());

  // The string as sent (untrimmed) when it holds something other than white
  // space. Throws TarnwickError::invalidArgument
  // "The \"<key>\" argument is required." when missing, null, not a string
  // or blank.
  std::string requiredString(const std::string& key) const;

  // A JSON string, or absent for any other type (the empty string counts).
  std::optional<std::string> string(const std::string& key) const;

  // A whole number, or a fractional one truncated toward zero; absent for
  // anything else, including numbers outside the 64-bit signed range.
  std::optional<int64_t> integer(const std::string& key) const;

  // A JSON boolean, or absent.
  std::optional<bool> boolean(const std::string& key) const;

  // The string elements of an array, in order; absent when not an array.
  std::optional<std::vector<std::string>> strings(const std::string& key) const;

  // The object elements of an array, in order; absent when not an array.
  std::optional<std::vector<nlohmann::json>> objects(const std::string& key) const;

  // One value of an enumeration, read as its stored text in any letter case
  // ("todo", "Bug"). Absent when the key is missing or null. Anything else,
  // an unknown word or another JSON type, is refused with
  // TarnwickError::invalidArgument naming the allowed values: a filter or
  // field the agent asked for is never dropped or widened.
  template <class E>
  std::optional<E> enumeration(const std::string& key, std::string_view noun) const {
    const nlohmann::json* v = value(key);
    if (!v || v->is_null()) return std::nullopt;
    return enumerationValue<E>(*v, noun);
  }

  // A list of enumeration values (a lone string counts as a list of one),
  // each read as enumeration() reads one; absent when missing or null.
  template <class E>
  std::optional<std::vector<E>> enumerations(const std::string& key, std::string_view noun) const {
    const nlohmann::json* v = value(key);
    if (!v || v->is_null()) return std::nullopt;
    std::vector<E> out;
    if (!v->is_array()) {
      out.push_back(enumerationValue<E>(*v, noun));
      return out;
    }
    for (const auto& element : *v) out.push_back(enumerationValue<E>(element, noun));
    return out;
  }

  // `value` as one case of E (see enumeration()); throws when it is none.
  template <class E>
  static E enumerationValue(const nlohmann::json& value, std::string_view noun) {
    std::vector<std::string_view> allowed;
    for (E c : allCases<E>()) allowed.push_back(toText(c));
    if (value.is_string()) {
      const std::string word = Text::lowercased(value.get_ref<const std::string&>());
      for (E c : allCases<E>()) {
        if (toText(c) == word) return c;
      }
    }
    throwUnknownValue(noun, value, allowed);
  }

  // TarnwickError::invalidArgument: Unknown <noun> "<value>". Use one of: a,
  // b, c. (Non-string values are shown as JSON.)
  [[noreturn]] static void throwUnknownValue(std::string_view noun, const nlohmann::json& value,
                                             const std::vector<std::string_view>& allowed);

  // True when the key is present, whatever its value (null included).
  bool contains(const std::string& key) const;

  // The raw value, or nullptr when the key is missing.
  const nlohmann::json* value(const std::string& key) const;

  const nlohmann::json& raw() const { return arguments_; }

  // Number reading shared with the task-input parser: integers as they are,
  // finite floats truncated toward zero when they fit int64, else absent.
  static std::optional<int64_t> integerValue(const nlohmann::json& value);
  // True when the text shows nothing (see Text::isBlank).
  static bool isBlank(const std::string& text);

 private:
  nlohmann::json arguments_;
};

}  // namespace tarnwick
