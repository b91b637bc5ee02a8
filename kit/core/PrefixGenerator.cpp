#include "core/PrefixGenerator.h"

#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/TaskKey.h"
#include "core/Text.h"

namespace tarnwick::PrefixGenerator {

namespace {

// The user-perceived characters (extended grapheme clusters) of a text.
std::vector<icu::UnicodeString> graphemes(const icu::UnicodeString& text) {
  std::vector<icu::UnicodeString> out;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) {
    // Without break data, fall back to code points.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
      out.emplace_back(text, i, text.moveIndex32(i, 1) - i);
    }
    return out;
  }
  it->setText(text);
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    out.emplace_back(text, start, end - start);
  }
  return out;
}

// A character is a letter or a number when its base code point is one, in
// any script: numbers include other digits and numerals (², Ⅻ), not only 0-9.
bool hasCategory(const icu::UnicodeString& grapheme, uint32_t mask) {
  return grapheme.length() > 0 && (U_GET_GC_MASK(grapheme.char32At(0)) & mask) != 0;
}
bool isLetterOrNumber(const icu::UnicodeString& grapheme) { return hasCategory(grapheme, U_GC_L_MASK | U_GC_N_MASK); }
bool isLetter(const icu::UnicodeString& grapheme) { return hasCategory(grapheme, U_GC_L_MASK); }

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string base(std::string_view name) {
  std::vector<std::vector<icu::UnicodeString>> words;
  bool inWord = false;
  for (auto& g : graphemes(unicode(name))) {
    if (isLetterOrNumber(g)) {
      if (!inWord) words.emplace_back();
      words.back().push_back(g);
      inWord = true;
    } else {
      inWord = false;
    }
  }

  icu::UnicodeString proposal;
  if (words.size() >= 2) {
    for (size_t i = 0; i < words.size() && i < 3; ++i) proposal += words[i].front();
  } else if (words.size() == 1) {
    for (size_t i = 0; i < words[0].size() && i < 2; ++i) proposal += words[0][i];
  } else {
    return "TW";
  }

  proposal.toUpper(icu::Locale::getRoot());
  std::vector<icu::UnicodeString> kept;
  for (auto& g : graphemes(proposal)) {
    if (isLetterOrNumber(g)) kept.push_back(g);
  }
  if (kept.empty()) return "TW";
  if (!isLetter(kept.front())) kept.insert(kept.begin(), icu::UnicodeString(u"P"));
  icu::UnicodeString result;
  for (size_t i = 0; i < kept.size() && i < 4; ++i) result += kept[i];
  return utf8(result);
}

std::string disambiguate(std::string_view base, const std::set<std::string>& existing) {
  const std::string upper = Text::uppercased(base);
  if (!existing.contains(upper)) return upper;
  for (long long counter = 2;; ++counter) {
    std::string candidate = upper + std::to_string(counter);
    if (!existing.contains(candidate)) return candidate;
  }
}

std::string make(std::string_view name, const std::set<std::string>& existing) {
  return disambiguate(base(name), existing);
}

std::string validBase(std::string_view proposal) {
  const std::string upper = Text::uppercased(proposal);
  if (TaskKey::isValidPrefix(upper)) return upper;
  std::string kept;
  for (char c : upper) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept.push_back(c);
  }
  if (kept.empty()) return "TW";
  if (kept[0] >= '0' && kept[0] <= '9') kept.insert(kept.begin(), 'P');
  return kept.substr(0, 4);
}

std::optional<std::string> disambiguateValid(std::string_view base, const std::set<std::string>& existing) {
  const std::string valid = validBase(base);
  if (!existing.contains(valid)) return valid;
  // A one-letter stem with a three-digit counter is the last shape that fits.
  for (int counter = 2; counter <= 999; ++counter) {
    const std::string suffix = std::to_string(counter);
    const std::string candidate = valid.substr(0, 4 - suffix.size()) + suffix;
    if (!existing.contains(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tarnwick::PrefixGenerator
