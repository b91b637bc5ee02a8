/*
 * Composes sheet texts from a kind, key, name or prefix; apart from kindLabel, which maps known
 * kinds and title-cases others, these are plain concatenations.
 */
#include "model/screens/SheetTexts.h"

#include <array>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tarnwick::SheetTexts {

std::string kindLabel(std::string_view kind) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> known{
      {{"task", "Task"}, {"bug", "Bug"}, {"plan", "Plan"}, {"note", "Note"}}};
  for (const auto& [raw, label] : known) {
    if (kind == raw) return std::string(label);
  }
  // Word boundaries and case mapping from ICU, so accented and non-Latin
  // first letters are capitalised as well.
  std::string out;
  // The length is passed explicitly because a string_view need not end in a null. A null iterator
  // makes ICU find the word boundaries itself, and the root locale keeps language-specific casing,
  // such as the Turkish dotted I, out of the result.
  icu::UnicodeString::fromUTF8(icu::StringPiece(kind.data(), static_cast<int32_t>(kind.size())))
      .toTitle(nullptr, icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string deletedLine(const std::string& deletedText) { return "Deleted " + deletedText; }

std::string purgeTitle(const std::string& key) { return "Permanently delete " + key + "?"; }

std::string purgeButton(const std::string& key) { return "Delete " + key; }

std::string prefixHelp(const std::string& typedPrefix) {
  return "Keys like " + (typedPrefix.empty() ? std::string("TW") : typedPrefix) +
         "-12. The old prefix keeps resolving.";
}

std::string deleteProjectTitle(const std::string& name) { return "Delete " + name + "?"; }

}  // namespace tarnwick::SheetTexts
