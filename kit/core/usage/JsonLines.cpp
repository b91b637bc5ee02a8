#include "core/usage/JsonLines.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/agentsetup/Utf8.h"

namespace tarnwick::JsonLines {

namespace {

using JsonSurrogates::escapedUnit;

// Moves `at` past the bytes of a string's text that need no look (anything but
// a quote, a backslash or a control character), sixteen or eight at a time:
// most of a transcript is long strings.
void skipPlainStringBytes(std::string_view text, size_t& at) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  while (at + 16 <= text.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, lastControl), lastControl);
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    if (const int mask = _mm_movemask_epi8(special)) {
      at += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
      return;
    }
    at += 16;
  }
#else
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t highs = 0x8080808080808080ULL;
  auto anyZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
  while (at + 8 <= text.size()) {
    uint64_t v;
    std::memcpy(&v, text.data() + at, 8);
    const uint64_t below20 = (v - ones * 0x20) & ~v & highs;
    if (anyZero(v ^ (ones * '"')) | anyZero(v ^ (ones * '\\')) | below20) break;
    at += 8;
  }
#endif
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\' || c < 0x20) return;
    ++at;
  }
}

// Where the escape at `at` (a backslash) ends, or 0 when it is not one JSON
// allows. Sets *loneSurrogate for a \uXXXX of half a surrogate pair; a whole
// pair is taken as one escape.
size_t escapeEnd(std::string_view text, size_t at, bool* loneSurrogate) {
  if (at + 1 >= text.size()) return 0;
  switch (text[at + 1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return at + 2;
    case 'u': {
      const int unit = escapedUnit(text, at);
      if (unit < 0) return 0;
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        const int next = escapedUnit(text, at + 6);
        if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) return at + 12;
        if (loneSurrogate) *loneSurrogate = true;
      }
      return at + 6;
    }
    default:
      return 0;
  }
}

#if defined(__SSE2__)
// One bit per byte of the 64 at p that is a quote, a backslash or a control
// character.
uint64_t specialBytes(const char* p) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(v, lastControl), lastControl);
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(special))) << (16 * part);
  }
  return mask;
}
#endif

// Reads the string whose opening quote is at `at` and moves `at` past its
// closing quote; false when it is not a valid JSON string. Transcript text
// is long strings with an escape every few words (tool output's line feeds
// and quotes), so each 64-byte block is looked at once and its special bytes
// are taken from its mask rather than by scanning again after each escape.
bool readString(std::string_view text, size_t& at, bool* loneSurrogate) {
  const size_t n = text.size();
  if (at >= n || text[at] != '"') return false;
  size_t i = at + 1;
#if defined(__SSE2__)
  while (i + 64 <= n) {
    const size_t base = i;
    uint64_t mask = specialBytes(text.data() + base);
    i = base + 64;
    while (mask) {
      const size_t found = base + static_cast<size_t>(__builtin_ctzll(mask));
      const auto c = static_cast<unsigned char>(text[found]);
      if (c == '"') {
        at = found + 1;
        return true;
      }
      if (c < 0x20) return false;
      // Line feeds, quotes and backslashes are most escapes: no call for them.
      const char escaped = found + 1 < n ? text[found + 1] : '\0';
      const size_t next = escaped == 'n' || escaped == '"' || escaped == '\\' ? found + 2
                                                                             : escapeEnd(text, found, loneSurrogate);
      if (next == 0) return false;
      if (next >= base + 64) {
        i = next;
        break;
      }
      mask &= ~uint64_t{0} << (next - base);
    }
  }
#endif
  for (;;) {
    skipPlainStringBytes(text, i);
    if (i >= n) return false;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') {
      at = i + 1;
      return true;
    }
    if (c < 0x20) return false;
    const size_t next = escapeEnd(text, i, loneSurrogate);
    if (next == 0) return false;
    i = next;
  }
}

}  // namespace

bool isJsonSyntax(std::string_view text, bool* loneSurrogate) {
  const size_t n = text.size();
  size_t i = 0;
  std::vector<char> open;  // '[' or '{' for each container entered
  auto isDigit = [&](size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
  auto skipSpace = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  auto string = [&] { return readString(text, i, loneSurrogate); };
  auto number = [&] {
    if (i < n && text[i] == '-') ++i;
    if (i < n && text[i] == '0') {
      ++i;
    } else if (isDigit(i)) {
      while (isDigit(i)) ++i;
    } else {
      return false;
    }
    if (i < n && text[i] == '.') {
      if (!isDigit(++i)) return false;
      while (isDigit(i)) ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
      ++i;
      if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
      if (!isDigit(i)) return false;
      while (isDigit(i)) ++i;
    }
    return true;
  };
  auto word = [&](std::string_view literal) {
    if (text.substr(i, literal.size()) != literal) return false;
    i += literal.size();
    return true;
  };
  // After "{" or a "," in an object: a member name and its colon.
  auto memberName = [&] {
    skipSpace();
    if (!string()) return false;
    skipSpace();
    if (i >= n || text[i] != ':') return false;
    ++i;
    return true;
  };

  for (;;) {
    skipSpace();  // a value is due here
    if (i >= n) return false;
    const char c = text[i];
    bool ok = true;
    if (c == '{' || c == '[') {
      ++i;
      skipSpace();
      if (i < n && text[i] == (c == '{' ? '}' : ']')) {
        ++i;
      } else {
        open.push_back(c);
        if (c == '{' && !memberName()) return false;
        continue;
      }
    } else if (c == '"') {
      ok = string();
    } else if (c == 't') {
      ok = word("true");
    } else if (c == 'f') {
      ok = word("false");
    } else if (c == 'n') {
      ok = word("null");
    } else {
      ok = number();
    }
    if (!ok) return false;
    // After a value: close containers until a comma asks for the next one.
    for (;;) {
      skipSpace();
      if (open.empty()) return i == n;
      if (i >= n) return false;
      const char next = text[i++];
      if (next == ',') {
        if (open.back() == '{' && !memberName()) return false;
        break;
      }
      if (next != (open.back() == '{' ? '}' : ']')) return false;
      open.pop_back();
    }
  }
}

simdjson::error_code Reader::iterate(const char* begin, size_t length, size_t capacity,
                                     simdjson::ondemand::document& document) {
  constexpr size_t padding = simdjson::SIMDJSON_PADDING;
  // The on-demand parser checks only what is read, so the whole line's
  // grammar is checked first (its UTF-8 is checked by iterate).
  bool loneSurrogate = false;
  if (!isJsonSyntax(std::string_view(begin, length), &loneSurrogate)) return simdjson::TAPE_ERROR;
  if (loneSurrogate || capacity < length + padding) {
    scratch_.assign(begin, length);
    if (loneSurrogate) replaceLoneSurrogates(scratch_);
    scratch_.append(padding, ' ');
    begin = scratch_.data();
    capacity = scratch_.size();
  }
  auto error = parser_.iterate(begin, length, capacity).get(document);
  if (error != simdjson::UTF8_ERROR) return error;
  // Rare: decode the way a lenient text reader would and try once more.
  scratch_ = Utf8::repaired(std::string_view(begin, length));
  size_t repairedLength = scratch_.size();
  scratch_.append(padding, ' ');
  return parser_.iterate(scratch_.data(), repairedLength, scratch_.size()).get(document);
}

}  // namespace tarnwick::JsonLines
