#include "model/screens/InlineMarkdown.h"

#include <cstdint>
#include <vector>

namespace tarnwick::InlineMarkdown {

namespace {

constexpr std::size_t none = std::string_view::npos;

void appendEscaped(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\n': out += "<br>"; break;
    default: out += c;
  }
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) appendEscaped(out, c);
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// For every position of a line, the first position at or after it where a
// condition holds (the line's size when none does). Built once per line from
// the back, so each look-up is one read; the storage is kept from line to
// line.
class NextTable {
 public:
  template <typename Holds>
  void build(std::size_t size, Holds holds) {
    next_.resize(size + 1);
    std::uint32_t after = static_cast<std::uint32_t>(size);
    next_[size] = after;
    for (std::size_t i = size; i-- > 0;) {
      if (holds(i)) after = static_cast<std::uint32_t>(i);
      next_[i] = after;
    }
  }
  // The first position >= `from` where the condition holds, or npos when
  // there is none before `end`.
  std::size_t find(std::size_t from, std::size_t end) const {
    if (from >= end) return none;
    const std::size_t at = next_[from];
    return at < end ? at : none;
  }

 private:
  std::vector<std::uint32_t> next_;
};

// The inline formatter. No span crosses a line break, so each line is
// formatted on its own, with tables as long as the line. Spans are rendered
// by recursing into their content only; the loop that called them resumes
// after the span, so each character is rendered once.
class Renderer {
 public:
  void renderLine(std::string& out, std::string_view line) {
    t_ = line;
    const std::string_view t = line;
    space_.build(t.size(), [&](std::size_t i) { return t[i] == ' '; });
    backtick_.build(t.size(), [&](std::size_t i) { return t[i] == '`'; });
    closeBracket_.build(t.size(), [&](std::size_t i) { return t[i] == ']'; });
    closeParen_.build(t.size(), [&](std::size_t i) { return t[i] == ')'; });
    // A closing marker never follows a space. An underscore closes only
    // where no word character follows it (spans end at a marker, so the
    // character after a span's content is never a word character).
    star_.build(t.size(), [&](std::size_t i) { return t[i] == '*' && i > 0 && t[i - 1] != ' '; });
    doubleStar_.build(t.size(), [&](std::size_t i) {
      return t[i] == '*' && i + 1 < t.size() && t[i + 1] == '*' && i > 0 && t[i - 1] != ' ';
    });
    underscore_.build(t.size(), [&](std::size_t i) {
      return t[i] == '_' && i > 0 && t[i - 1] != ' ' && !(i + 1 < t.size() && isWordChar(t[i + 1]));
    });
    render(out, 0, t.size());
  }

 private:
  void render(std::string& out, std::size_t from, std::size_t end) {
    std::size_t i = from;
    while (i < end) {
      const std::size_t next = renderSpan(out, i, end);
      if (next != i) {
        i = next;
        continue;
      }
      // A marker that opened nothing is literal, and so is its twin.
      if (t_[i] == '*' && i + 1 < end && t_[i + 1] == '*') {
        out += "**";
        i += 2;
        continue;
      }
      appendEscaped(out, t_[i]);
      ++i;
    }
  }

  // The closing marker of a span whose content starts at `from` and must end
  // before `end`: content is not empty and does not start with a space.
  std::size_t closing(const NextTable& closers, std::size_t markerSize, std::size_t from, std::size_t end) const {
    if (from >= end || t_[from] == ' ') return none;
    if (end < from + 1 + markerSize) return none;
    return closers.find(from + 1, end - markerSize + 1);
  }

  // Renders a span at `i` when one starts there; returns the index after it,
  // or `i` when the character is plain text.
  std::size_t renderSpan(std::string& out, std::size_t i, std::size_t end) {
    const char c = t_[i];
    if (c == '`') {
      const std::size_t close = backtick_.find(i + 1, end);
      if (close == none || close == i + 1) return i;
      out += "<code>";
      appendEscaped(out, t_.substr(i + 1, close - i - 1));
      out += "</code>";
      return close + 1;
    }
    if (c == '*' && i + 1 < end && t_[i + 1] == '*') {
      const std::size_t close = closing(doubleStar_, 2, i + 2, end);
      if (close == none) return i;
      out += "<b>";
      render(out, i + 2, close);
      out += "</b>";
      return close + 2;
    }
    if (c == '*' || c == '_') {
      // An underscore inside a word (snake_case) is not emphasis.
      if (c == '_' && i > 0 && isWordChar(t_[i - 1])) return i;
      const std::size_t close = closing(c == '*' ? star_ : underscore_, 1, i + 1, end);
      if (close == none) return i;
      out += "<i>";
      render(out, i + 1, close);
      out += "</i>";
      return close + 1;
    }
    if (c == '[') {
      const std::size_t close = closeBracket_.find(i + 1, end);
      if (close == none || close == i + 1 || close + 1 >= end || t_[close + 1] != '(') return i;
      const std::size_t urlEnd = closeParen_.find(close + 2, end);
      if (urlEnd == none || space_.find(close + 2, urlEnd) != none) return i;
      const std::string_view url = t_.substr(close + 2, urlEnd - close - 2);
      if (!isOpenableLink(url)) {
        // Another scheme shows its label as plain text: nothing to click.
        render(out, i + 1, close);
        return urlEnd + 1;
      }
      out += "<a href=\"";
      appendEscaped(out, url);
      out += "\">";
      render(out, i + 1, close);
      out += "</a>";
      return urlEnd + 1;
    }
    return i;
  }

  std::string_view t_;
  NextTable space_;
  NextTable backtick_;
  NextTable closeBracket_;
  NextTable closeParen_;
  NextTable star_;
  NextTable doubleStar_;
  NextTable underscore_;
};

}  // namespace

std::string toRichText(std::string_view markdown) {
  std::string out;
  out.reserve(markdown.size() + markdown.size() / 8);
  Renderer renderer;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lineBreak = markdown.find('\n', start);
    renderer.renderLine(out, markdown.substr(start, lineBreak == none ? none : lineBreak - start));
    if (lineBreak == none) break;
    out += "<br>";
    start = lineBreak + 1;
  }
  return out;
}

bool isOpenableLink(std::string_view url) {
  return (startsWithIgnoringCase(url, "https://") && url.size() > 8) ||
         (startsWithIgnoringCase(url, "http://") && url.size() > 7);
}

}  // namespace tarnwick::InlineMarkdown
