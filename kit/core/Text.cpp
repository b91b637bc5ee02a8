/*
 * Trims, joins, case-maps and tests UTF-8 text, returning new strings and leaving the input alone.
 * Trimming and the blank test decode one code point at a time with ICU, where a negative value
 * marks invalid bytes. Case changes take a short path for pure ASCII and go through ICU's UTF-16
 * strings otherwise.
 */
#include "core/Text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace tarnwick::Text {

std::string trimmed(std::string_view text, bool (*isTrimmed)(UChar32)) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    // begin moves only once a code point is accepted, so the one that stops the loop is kept
    // whole.
    if (c < 0 || !isTrimmed(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    // Reading back stops at begin, so text trimmed away entirely ends with end equal to begin and
    // gives "".
    U8_PREV(s, begin, previous, c);
    if (c < 0 || !isTrimmed(c)) break;
    end = previous;
  }
  return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

std::string trimmed(std::string_view text) {
  return trimmed(text, [](UChar32 c) -> bool { return u_isUWhiteSpace(c); });
}

std::string appendedAsSection(std::string_view text, std::string_view block) {
  std::string out(text);
  // "a" with block "b" gives "a\n\nb\n"; "a\n" gives the same.
  if (!out.empty() && out.back() != '\n') out += '\n';
  if (!out.empty()) out += '\n';
  out += block;
  out += '\n';
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

namespace {

// Plain ASCII maps letter by letter, exactly as the root locale would map it;
// ICU's locale set-up costs a helper's first call more than the whole rest of
// identifying its client.
bool isASCII(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string asciiMapped(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out) {
    // from + 25 is the last letter of the range; 'c' (99) becomes 99 - 97 + 65 = 67, 'C'.
    if (c >= from && c <= static_cast<char>(from + 25)) c = static_cast<char>(c - from + to);
  }
  return out;
}

}  // namespace

std::string uppercased(std::string_view text) {
  if (isASCII(text)) return asciiMapped(text, 'a', 'A');
  std::string out;
  // The root locale keeps the result the same on every machine; Turkish rules, for one, would map
  // "i" to a dotted capital.
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string lowercased(std::string_view text) {
  if (isASCII(text)) return asciiMapped(text, 'A', 'a');
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool isBlank(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT advances i itself, which is why the loop has no step and continue is enough.
    U8_NEXT(bytes, i, length, c);
    // Bad bytes draw as a replacement mark: something shows.
    if (c < 0) return false;
    if (u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    const auto type = static_cast<UCharCategory>(u_charType(c));
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_SPACE_SEPARATOR) continue;
    return false;
  }
  // Empty text gets here too and counts as blank.
  return true;
}


}  // namespace tarnwick::Text
