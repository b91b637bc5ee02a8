#include "core/usage/JsonLines.h"

#include <vector>

#include <unicode/ustring.h>

namespace tarnwick::JsonLines {

std::string repairedUtf8(std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t units = 0;
  u_strFromUTF8WithSub(nullptr, 0, &units, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr,
                       &status);
  std::u16string wide(static_cast<size_t>(units), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), units, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), 0xFFFD,
                       nullptr, &status);
  if (U_FAILURE(status)) return {};
  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, wide.data(), units, &status);
  std::string out(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), length, nullptr, wide.data(), units, &status);
  if (U_FAILURE(status)) return {};
  return out;
}

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a \uXXXX escape starting at `at`, or -1.
int escapedUnit(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    int digit = hexDigit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// A cheap look before the full scan: every surrogate escape starts \ud or \uD.
bool mayHoldSurrogateEscape(std::string_view text) {
  return text.find("\\ud") != std::string_view::npos || text.find("\\uD") != std::string_view::npos;
}

}  // namespace

bool isJsonSyntax(std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  std::vector<char> open;  // '[' or '{' for each container entered
  auto isDigit = [&](size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
  auto skipSpace = [&] {
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  auto string = [&] {
    if (i >= n || text[i] != '"') return false;
    for (++i; i < n;) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c == '"') {
        ++i;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++i;
        continue;
      }
      if (i + 1 >= n) return false;
      const char escape = text[i + 1];
      if (escape == 'u') {
        if (i + 6 > n) return false;
        for (size_t h = i + 2; h < i + 6; ++h) {
          if (hexDigit(text[h]) < 0) return false;
        }
        i += 6;
      } else if (std::string_view("\"\\/bfnrt").find(escape) != std::string_view::npos) {
        i += 2;
      } else {
        return false;
      }
    }
    return false;
  };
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

bool replaceLoneSurrogates(std::string& text) {
  bool replaced = false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      ++i;
      continue;
    }
    const int unit = escapedUnit(text, i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      i += 2;  // any other escape, \\ included
      continue;
    }
    if (unit <= 0xDBFF) {
      const int next = escapedUnit(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        i += 12;
        continue;
      }
    }
    text.replace(i + 2, 4, "fffd");
    replaced = true;
    i += 6;
  }
  return replaced;
}

simdjson::error_code Reader::iterate(const char* begin, size_t length, size_t capacity,
                                     simdjson::ondemand::document& document) {
  constexpr size_t padding = simdjson::SIMDJSON_PADDING;
  const std::string_view line(begin, length);
  if (mayHoldSurrogateEscape(line)) {
    std::string copy(line);
    if (replaceLoneSurrogates(copy)) {
      scratch_ = std::move(copy);
      scratch_.append(padding, ' ');
      begin = scratch_.data();
      capacity = scratch_.size();
    }
  }
  if (capacity < length + padding) {
    scratch_.assign(begin, length);
    scratch_.append(padding, ' ');
    begin = scratch_.data();
    capacity = scratch_.size();
  }
  auto error = validator_.parse(begin, length, false).error();
  if (error == simdjson::UTF8_ERROR) {
    // Rare: decode the way a lenient text reader would and try once more.
    scratch_ = repairedUtf8(std::string_view(begin, length));
    length = scratch_.size();
    scratch_.append(padding, ' ');
    begin = scratch_.data();
    capacity = scratch_.size();
    error = validator_.parse(begin, length, false).error();
  }
  // The validator refuses numbers it cannot hold (1e999, twenty-digit
  // counts) that are still JSON and are read saturated: the grammar alone,
  // checked more slowly but rarely needed, has the last word on those lines.
  if (error == simdjson::NUMBER_ERROR && isJsonSyntax(std::string_view(begin, length))) {
    error = simdjson::SUCCESS;
  }
  if (error) return error;
  return parser_.iterate(begin, length, capacity).get(document);
}

}  // namespace tarnwick::JsonLines
