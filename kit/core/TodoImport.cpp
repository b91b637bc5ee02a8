#include "core/TodoImport.h"

#include <optional>

#include <unicode/uchar.h>

#include "core/GraphemeText.h"
#include "core/Text.h"

namespace tarnwick::TodoImport {

namespace {

// A tab indents like four spaces, as most editors show it.
constexpr int tabWidth = 4;

struct Item {
  int indentation = 0;
  std::string text;
  bool checkbox = false;
  bool ticked = false;
};

bool isSpaceOrTab(const std::string& character) { return character == " " || character == "\t"; }

// A horizontal white-space character: a tab or any space separator. Line
// breaks (a carriage return left over from CRLF text included) are not.
bool isHorizontalSpace(UChar32 c) { return c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); }

std::string concat(const std::vector<std::string>& characters, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < characters.size(); ++i) out += characters[i];
  return out;
}

// Reads one line as a list item ("- text", "* [x] text"), or nothing when the
// line is not one. Works on characters as a reader sees them, so a bullet or a
// box mark carrying a combining accent is one character.
std::optional<Item> parseItem(std::string_view line) {
  const std::vector<std::string> chars = GraphemeText::clusters(line);
  std::size_t i = 0;
  Item item;
  for (; i < chars.size(); ++i) {
    if (chars[i] == " ") {
      item.indentation += 1;
    } else if (chars[i] == "\t") {
      item.indentation += tabWidth;
    } else {
      break;
    }
  }
  if (i >= chars.size()) return std::nullopt;
  if (chars[i] != "-" && chars[i] != "*") return std::nullopt;
  ++i;
  if (i >= chars.size() || !isSpaceOrTab(chars[i])) return std::nullopt;
  while (i < chars.size() && isSpaceOrTab(chars[i])) ++i;

  if (chars.size() - i >= 3 && chars[i] == "[" && chars[i + 2] == "]") {
    item.checkbox = true;
    item.ticked = chars[i + 1] == "x" || chars[i + 1] == "X";
    item.text = concat(chars, i + 3);
  } else {
    item.text = concat(chars, i);
  }
  item.text = Text::trimmed(item.text, isHorizontalSpace);
  return item;
}

}  // namespace

std::vector<ImportedTask> parse(std::string_view text) {
  std::vector<ImportedTask> result;
  ImportedTask current;
  bool building = false;
  std::optional<int> base;

  auto finish = [&] {
    if (building && !current.title.empty()) result.push_back(std::move(current));
    current = ImportedTask{};
    building = false;
  };
  auto addCriterion = [&](const Item& item) {
    if (base && item.indentation > *base && building) current.criteria.push_back(item.text);
  };

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::optional<Item> item = parseItem(text.substr(start, end - start));
    start = end + 1;
    if (!item) continue;

    if (item->checkbox) {
      if (!base) base = item->indentation;
      if (item->indentation > *base) {
        addCriterion(*item);
      } else {
        finish();
        current = ImportedTask{item->text, item->ticked, {}};
        building = true;
      }
    } else if (base) {
      addCriterion(*item);
    }
  }
  finish();
  return result;
}

}  // namespace tarnwick::TodoImport
