/*
 * Derives a short prefix from a project name and adds a counter when it is taken. There are two
 * routes: base, disambiguate and make work on Unicode characters and let the counter lengthen the
 * result, while validBase and disambiguateValid stay within the form TaskKey accepts. Both compare
 * upper-cased text, so the sets passed in must be upper-cased too.
 */
#include "core/PrefixGenerator.h"

#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/GraphemeText.h"
#include "core/TaskKey.h"
#include "core/Text.h"

namespace tarnwick::PrefixGenerator {

namespace {

// A character is a letter or a number when its base code point is one, in
// any script: numbers include other digits and numerals (², Ⅻ), not only 0-9.
// Malformed bytes are neither.
bool hasCategory(const std::string& grapheme, uint32_t mask) {
  // U8_NEXT reads its first byte without a bounds check, so empty text must leave here.
  if (grapheme.empty()) return false;
  int32_t i = 0;
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(grapheme.data()), i, static_cast<int32_t>(grapheme.size()), c);
  // Malformed UTF-8 gives a negative c, which has to be ruled out before its category is looked
  // up.
  return c >= 0 && (U_GET_GC_MASK(c) & mask) != 0;
}
bool isLetterOrNumber(const std::string& grapheme) { return hasCategory(grapheme, U_GC_L_MASK | U_GC_N_MASK); }
bool isLetter(const std::string& grapheme) { return hasCategory(grapheme, U_GC_L_MASK); }

}  // namespace

std::string base(std::string_view name) {
  std::vector<std::vector<std::string>> words;
  bool inWord = false;
  for (auto& g : GraphemeText::clusters(name)) {
    if (isLetterOrNumber(g)) {
      // A word is added only together with its first character, so no word is empty and front()
      // below has something to return.
      if (!inWord) words.emplace_back();
      words.back().push_back(std::move(g));
      inWord = true;
    } else {
      inWord = false;
    }
  }

  std::string proposal;
  // "Blue Sky Task App" gives "BST"; the single word "garden" gives "GA".
  if (words.size() >= 2) {
    for (size_t i = 0; i < words.size() && i < 3; ++i) proposal += words[i].front();
  } else if (words.size() == 1) {
    for (size_t i = 0; i < words[0].size() && i < 2; ++i) proposal += words[0][i];
  } else {
    return "TW";
  }

  std::vector<std::string> kept;
  // Upper-casing can change how many characters there are, so the text is split and filtered
  // again.
  for (auto& g : GraphemeText::clusters(Text::uppercased(proposal))) {
    if (isLetterOrNumber(g)) kept.push_back(std::move(g));
  }
  if (kept.empty()) return "TW";
  // "3D Print" has the initials "3P" and becomes "P3P".
  if (!isLetter(kept.front())) kept.insert(kept.begin(), "P");
  std::string result;
  // Three initials and a "P" already fit, so this limit matters only when upper-casing made the
  // text longer.
  for (size_t i = 0; i < kept.size() && i < 4; ++i) result += kept[i];
  return result;
}

std::string disambiguate(std::string_view base, const std::set<std::string>& existing) {
  const std::string upper = Text::uppercased(base);
  if (!existing.contains(upper)) return upper;
  // The set is finite, so a free counter is reached: with TW and TW2 taken the result is TW3.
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
  // Bytes of non-ASCII characters fall outside both ranges and drop out whole, so "ÜT" leaves "T".
  for (char c : upper) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept.push_back(c);
  }
  if (kept.empty()) return "TW";
  // "P" goes in before the cut, so "12345" becomes "P123" and not "P1234".
  if (kept[0] >= '0' && kept[0] <= '9') kept.insert(kept.begin(), 'P');
  return kept.substr(0, 4);
}

std::optional<std::string> disambiguateValid(std::string_view base, const std::set<std::string>& existing) {
  const std::string valid = validBase(base);
  if (!existing.contains(valid)) return valid;
  // A one-letter stem with a three-digit counter is the last shape that fits.
  for (int counter = 2; counter <= 999; ++counter) {
    const std::string suffix = std::to_string(counter);
    // The stem gives up only the room the counter needs: TW goes from TW99 to T100. A suffix has
    // at most three digits, so the leading letter survives.
    const std::string candidate = valid.substr(0, 4 - suffix.size()) + suffix;
    if (!existing.contains(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tarnwick::PrefixGenerator
