/*
 * Reads and writes task keys of the form PREFIX-N. parse takes a whole text as one key, scan finds
 * keys inside prose by letting matchEnd mark out each match and then handing it to parse, and
 * looseNumber takes just the number from loosely typed input. parse and scan yield only keys with
 * a valid, upper-cased prefix and a number above zero.
 */
#include "core/TaskKey.h"

#include <limits>

#include <unicode/uchar.h>

#include "core/Text.h"

namespace tarnwick {

namespace {

bool isAsciiUpper(UChar32 c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiDigit(UChar32 c) { return c >= '0' && c <= '9'; }

// [A-Za-z] matched without regard to case also takes the two characters whose
// case folds into it: long s and the Kelvin sign.
bool isLetterIgnoringCase(UChar32 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x017F || c == 0x212A;
}

// Reads a signed 64-bit decimal: one optional "+", then ASCII digits only.
std::optional<int64_t> parseNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const int digit = ch - '0';
    // Tests before multiplying, as signed overflow is undefined. At 922337203685477580 a further 7
    // still fits and gives the 64-bit maximum; an 8 is refused.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

// Upper-cases the prefix but does not check it; parse checks before it constructs a key.
TaskKey::TaskKey(std::string_view prefix, int64_t number) : prefix(Text::uppercased(prefix)), number(number) {}

std::string TaskKey::formatted() const { return format(prefix, number); }

std::string TaskKey::format(std::string_view prefix, int64_t number) {
  std::string text(prefix);
  text += '-';
  text += std::to_string(number);
  return text;
}

bool TaskKey::isValidPrefix(std::string_view text) {
  const std::string upper = Text::uppercased(text);
  // The size is in bytes, which equals characters for anything accepted, since the tests below
  // admit only ASCII.
  if (upper.empty() || upper.size() > 4) return false;
  if (upper[0] < 'A' || upper[0] > 'Z') return false;
  for (size_t i = 1; i < upper.size(); ++i) {
    const char c = upper[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

std::optional<TaskKey> TaskKey::parse(std::string_view text) {
  const std::string trimmed = Text::trimmed(text);
  // Splitting at the last hyphen leaves any earlier one in the prefix, where isValidPrefix refuses
  // it: "A-B-3" and "TW--5" both fail.
  const size_t hyphen = trimmed.rfind('-');
  if (hyphen == std::string::npos) return std::nullopt;
  const std::string_view prefixPart = std::string_view(trimmed).substr(0, hyphen);
  const auto number = parseNumber(std::string_view(trimmed).substr(hyphen + 1));
  // Zero is refused, while leading zeros and one plus sign pass: "TW-007" gives 7.
  if (!number || *number <= 0) return std::nullopt;
  if (!isValidPrefix(prefixPart)) return std::nullopt;
  return TaskKey(prefixPart, *number);
}

// Returns the position just past the match, or -1. It does not test for a boundary before start;
// scan does that before calling.
int32_t TaskKey::matchEnd(const CodePoints& text, int32_t start, bool ignoringCase) {
  auto isLetter = [ignoringCase](UChar32 c) { return ignoringCase ? isLetterIgnoringCase(c) : isAsciiUpper(c); };
  int32_t position = start;
  int32_t next;
  if (position >= text.length() || !isLetter(text.at(position, next))) return -1;
  position = next;
  // [A-Z0-9]{0,3} must run straight into the hyphen: the hyphen is in neither
  // class, so the greedy run is the only split worth trying.
  int extra = 0;
  while (position < text.length()) {
    const UChar32 c = text.at(position, next);
    if (!isLetter(c) && !isAsciiDigit(c)) break;
    // One letter and three more characters is the limit, so "ABCDE-1" fails at the E.
    if (++extra > 3) return -1;
    position = next;
  }
  if (position >= text.length() || text.at(position, next) != '-') return -1;
  position = next;
  // \d+ then \b: backing off the digit run would leave a digit after the
  // match, which is never a boundary, so only the whole run can match.
  const int32_t digitsStart = position;
  while (position < text.length()) {
    const UChar32 c = text.at(position, next);
    // Digits of any script count here, but parse takes only ASCII ones, so such a match is found
    // and then yields no key.
    if (c < 0 || u_charType(c) != U_DECIMAL_DIGIT_NUMBER) break;
    position = next;
  }
  // In "TW-45x" the digit run ends against a letter, so there is no match at all, not even TW-4.
  if (position == digitsStart || !text.isBoundary(position)) return -1;
  return position;
}

std::vector<TaskKey> TaskKey::scan(std::string_view text) {
  std::vector<TaskKey> keys;
  const CodePoints points(text);
  int32_t position = 0;
  while (position < points.length()) {
    int32_t next;
    const UChar32 c = points.at(position, next);
    // The boundary test stops a match from starting inside a word: after "ABCDE-1" fails at A,
    // "BCDE-1" is not tried.
    if (isAsciiUpper(c) && points.isBoundary(position)) {
      const int32_t end = matchEnd(points, position);
      if (end >= 0) {
        // Positions are byte offsets into text, so they can slice it directly.
        const std::string_view match =
            text.substr(static_cast<size_t>(position), static_cast<size_t>(end - position));
        // parse still refuses "TW-0" or a number too large for 64 bits. The scan moves past the
        // match either way, and repeated keys are kept in text order.
        if (auto key = parse(match)) keys.push_back(*key);
        position = end;
        continue;
      }
    }
    position = next;
  }
  return keys;
}

std::ostream& operator<<(std::ostream& out, const TaskKey& key) { return out << key.formatted(); }

std::optional<int64_t> TaskKey::looseNumber(std::string_view text) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // What a regular expression's \s matches in ASCII.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  size_t i = begin;
  while (i < end && isLetter(text[i])) ++i;
  // Up to four letters are skipped without being compared to any prefix, so "TW-45", "tw 45",
  // "TW45" and "45" all give 45.
  if (i - begin > 4) return std::nullopt;
  // Only one separator is skipped, so "TW - 45" fails at its hyphen. In "-45" the hyphen is that
  // separator, not a minus sign.
  if (i < end && (text[i] == '-' || isSpace(text[i]))) ++i;
  const size_t digits = end - i;
  // Nine digits reach at most 999999999, so the sum below needs no overflow test. Unlike parse,
  // zero is returned as a number.
  if (digits < 1 || digits > 9) return std::nullopt;
  int64_t value = 0;
  for (; i < end; ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace tarnwick
