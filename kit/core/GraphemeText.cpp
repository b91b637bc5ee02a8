#include "core/GraphemeText.h"

#include <memory>
#include <stdexcept>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "core/Text.h"

namespace tarnwick::GraphemeText {

namespace {

// Walks the cluster boundaries of a UTF-8 text and calls `visit(begin, end)`
// with byte offsets until it returns false.
template <class Visit>
void forEachCluster(std::string_view text, Visit&& visit) {
  if (text.empty()) return;
  // Plain ASCII needs no break iterator: no ASCII character extends, joins or
  // prepends to another, so every byte is a character of its own except CR
  // followed by LF. Most names and titles are ASCII, and a break iterator is
  // costly to create.
  if (Text::isAscii(text)) {
    for (std::size_t b = 0; b < text.size();) {
      std::size_t e = b + ((text[b] == '\r' && b + 1 < text.size() && text[b + 1] == '\n') ? 2 : 1);
      if (!visit(b, e)) return;
      b = e;
    }
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot read text as UTF-8");
  std::unique_ptr<UText, decltype(&utext_close)> guard(ut, &utext_close);
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw std::runtime_error("cannot create a character break iterator");
  it->setText(ut, status);
  if (U_FAILURE(status)) throw std::runtime_error("cannot iterate text");
  // With a UTF-8 UText the iterator's indexes are byte offsets.
  int32_t begin = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; begin = end, end = it->next()) {
    if (!visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end))) return;
  }
}

}  // namespace

std::vector<std::string> clusters(std::string_view text) {
  std::vector<std::string> out;
  forEachCluster(text, [&](std::size_t b, std::size_t e) {
    out.emplace_back(text.substr(b, e - b));
    return true;
  });
  return out;
}

std::string prefix(std::string_view text, std::size_t count) {
  if (count == 0) return {};
  std::size_t seen = 0;
  std::size_t cut = text.size();
  forEachCluster(text, [&](std::size_t, std::size_t e) {
    if (++seen == count) {
      cut = e;
      return false;
    }
    return true;
  });
  return std::string(text.substr(0, cut));
}

std::size_t count(std::string_view text) {
  std::size_t n = 0;
  forEachCluster(text, [&](std::size_t, std::size_t) {
    ++n;
    return true;
  });
  return n;
}

}  // namespace tarnwick::GraphemeText
