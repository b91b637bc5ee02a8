#include "model/screens/InlineMarkdown.h"

namespace tarnwick::InlineMarkdown {

namespace {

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

// The closing `marker` of a span whose content starts at `from`: content is
// not empty, does not start or end with a space and holds no line break.
// An underscore closes only where no word character follows it.
std::size_t closingMarker(std::string_view text, std::size_t from, std::string_view marker) {
  if (from >= text.size() || text[from] == ' ' || text[from] == '\n') return std::string_view::npos;
  for (std::size_t at = text.find(marker, from); at != std::string_view::npos; at = text.find(marker, at + 1)) {
    if (text.substr(from, at - from).find('\n') != std::string_view::npos) return std::string_view::npos;
    if (at == from || text[at - 1] == ' ') continue;
    if (marker == "_" && at + 1 < text.size() && isWordChar(text[at + 1])) continue;
    return at;
  }
  return std::string_view::npos;
}

void render(std::string& out, std::string_view text);

// Renders a span at `i` when one starts there; returns the index after it,
// or `i` when the character is plain text.
std::size_t renderSpan(std::string& out, std::string_view text, std::size_t i) {
  const char c = text[i];
  if (c == '`') {
    const auto end = text.find('`', i + 1);
    if (end == std::string_view::npos || end == i + 1) return i;
    const std::string_view code = text.substr(i + 1, end - i - 1);
    if (code.find('\n') != std::string_view::npos) return i;
    out += "<tt>";
    appendEscaped(out, code);
    out += "</tt>";
    return end + 1;
  }
  if (c == '*' && text.substr(i, 2) == "**") {
    const auto end = closingMarker(text, i + 2, "**");
    if (end == std::string_view::npos) return i;
    out += "<b>";
    render(out, text.substr(i + 2, end - i - 2));
    out += "</b>";
    return end + 2;
  }
  if (c == '*' || c == '_') {
    // An underscore inside a word (snake_case) is not emphasis.
    if (c == '_' && i > 0 && isWordChar(text[i - 1])) return i;
    const auto end = closingMarker(text, i + 1, c == '*' ? std::string_view("*") : std::string_view("_"));
    if (end == std::string_view::npos) return i;
    out += "<i>";
    render(out, text.substr(i + 1, end - i - 1));
    out += "</i>";
    return end + 1;
  }
  if (c == '[') {
    const auto close = text.find(']', i + 1);
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '(') return i;
    const auto urlEnd = text.find(')', close + 2);
    if (urlEnd == std::string_view::npos) return i;
    const std::string_view label = text.substr(i + 1, close - i - 1);
    const std::string_view url = text.substr(close + 2, urlEnd - close - 2);
    if (label.empty() || label.find('\n') != std::string_view::npos || url.find_first_of(" \n") != std::string_view::npos)
      return i;
    if (!isOpenableLink(url)) {
      // Another scheme shows its label as plain text: nothing to click.
      render(out, label);
      return urlEnd + 1;
    }
    out += "<a href=\"";
    appendEscaped(out, url);
    out += "\">";
    render(out, label);
    out += "</a>";
    return urlEnd + 1;
  }
  return i;
}

void render(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t next = renderSpan(out, text, i);
    if (next != i) {
      i = next;
      continue;
    }
    // A marker that opened nothing is literal, and so is its twin.
    if (text.substr(i, 2) == "**") {
      out += "**";
      i += 2;
      continue;
    }
    appendEscaped(out, text[i]);
    ++i;
  }
}

}  // namespace

std::string toStyledText(std::string_view markdown) {
  std::string out;
  out.reserve(markdown.size() + markdown.size() / 8);
  render(out, markdown);
  return out;
}

bool isOpenableLink(std::string_view url) {
  return (startsWithIgnoringCase(url, "https://") && url.size() > 8) ||
         (startsWithIgnoringCase(url, "http://") && url.size() > 7);
}

}  // namespace tarnwick::InlineMarkdown
