#include "loading/DrawnText.h"

#include "core/GraphemeText.h"

namespace tarnwick::DrawnText {

std::string cut(std::string_view text, std::size_t graphemes) {
  // A character is at least one byte: a text no longer in bytes fits, and
  // most titles and tags are decided here without a break iterator.
  if (text.size() <= graphemes) return std::string(text);
  // The break iterator stops at the cut, so a long text costs only its prefix
  // (and one scan for plain ASCII).
  std::string kept = GraphemeText::prefix(text, graphemes);
  if (kept.size() == text.size()) return kept;
  kept += "\u2026";
  return kept;
}

std::vector<std::string> tags(const std::vector<std::string>& all) {
  std::vector<std::string> out;
  const std::size_t shown = all.size() < shownTags ? all.size() : shownTags;
  out.reserve(shown + 1);
  for (std::size_t i = 0; i < shown; ++i) out.push_back(cut(all[i], tagGraphemes));
  if (all.size() > shown) out.push_back("+" + std::to_string(all.size() - shown));
  return out;
}

}  // namespace tarnwick::DrawnText
