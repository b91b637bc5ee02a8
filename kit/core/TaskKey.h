#pragma once
// A task's key: the project's key prefix, a hyphen and the task's number
// within the project (TW-45). Also owns the rule for a valid prefix: an ASCII
// capital letter followed by up to three ASCII capitals or digits, tested
// after upper-casing.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePoints.h"

namespace tarnwick {

struct TaskKey {
  std::string prefix;
  int64_t number = 0;

  // Keys found in free text (commit subjects, transcripts). scan() implements
  // this pattern by hand; it is kept as the reference of what is matched.
  static constexpr std::string_view keyPattern = "\\b[A-Z][A-Z0-9]{0,3}-\\d+\\b";
  // The whole of a valid prefix.
  static constexpr std::string_view prefixPattern = "^[A-Z][A-Z0-9]{0,3}$";

  // Stores the prefix upper-cased (full Unicode mapping) and the number as
  // given. Validates nothing: only parse() and scan() promise a good key.
  TaskKey(std::string_view prefix, int64_t number);

  // "TW-45".
  std::string formatted() const;
  // The key text of task `number` under `prefix` as given, with no case
  // change: "TW" and 45 give "TW-45". Every key shown or stored is spelled so.
  static std::string format(std::string_view prefix, int64_t number);
  std::string description() const { return formatted(); }

  // True when the upper-cased text is a valid prefix as a whole; nothing is
  // trimmed, so a space or line break anywhere makes it invalid.
  static bool isValidPrefix(std::string_view text);

  // The key the text spells, or nothing. Blanks around the text are ignored,
  // the prefix may be in any case, the number is a positive 64-bit decimal
  // (leading zeros and one leading "+" allowed). Never throws.
  static std::optional<TaskKey> parse(std::string_view text);

  // The task number a person typed into a search box: "TW-45", "tw 45",
  // "abc45" or "45" (spaces and tabs around it ignored): 0-4 ASCII letters,
  // an optional hyphen or white-space character, 1-9 digits. Nothing for
  // any other text. The letters need not be a valid prefix.
  static std::optional<int64_t> looseNumber(std::string_view text);

  // Every upper-case key standing as a word of its own in the text, in order
  // of appearance and without overlap; repeats are kept. A key glued to a
  // letter, digit or underscore on either side is not a key; keys whose number
  // is 0 or too large are skipped. Never throws.
  static std::vector<TaskKey> scan(std::string_view text);

  // Where the key pattern (without its leading \b) matches from byte offset
  // `start`, or -1 when it does not. With `ignoringCase` the letters match in
  // either case, as a case-insensitive regex takes [A-Z]: long s and the
  // Kelvin sign fold into it too. For scanners that look for keys inside a
  // longer pattern; the matched text still wants parse().
  static int32_t matchEnd(const CodePoints& text, int32_t start, bool ignoringCase = false);

  bool operator==(const TaskKey&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TaskKey& key);

}  // namespace tarnwick
