#pragma once
// Lenient readers of a tool call's arguments: a value of another JSON type
// than expected reads as absent; only requiredString() ever fails.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

  // True when the key is present, whatever its value (null included).
  bool contains(const std::string& key) const;

  // The raw value, or nullptr when the key is missing.
  const nlohmann::json* value(const std::string& key) const;

  const nlohmann::json& raw() const { return arguments_; }

  // Number reading shared with the task-input parser: integers as they are,
  // finite floats truncated toward zero when they fit int64, else absent.
  static std::optional<int64_t> integerValue(const nlohmann::json& value);
  // True when the text holds only white space and line breaks (Unicode).
  static bool isBlank(const std::string& text);

 private:
  nlohmann::json arguments_;
};

}  // namespace tarnwick
