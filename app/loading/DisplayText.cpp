#include "loading/DisplayText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/GraphemeText.h"

namespace tarnwick::DisplayText {

std::string uppercased(std::string_view text) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string uppercasedPrefix(std::string_view text, std::size_t count) {
  return uppercased(GraphemeText::prefix(text, count));
}

std::string capitalizedFirst(std::string_view text) {
  std::string head = GraphemeText::prefix(text, 1);
  return uppercased(head) + std::string(text.substr(head.size()));
}

}  // namespace tarnwick::DisplayText
