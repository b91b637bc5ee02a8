/*
 * Small helpers that change case or wrap a piece of text, each returning a new string.
 */
#include "loading/DisplayText.h"

#include "core/GraphemeText.h"
#include "core/Text.h"

namespace tarnwick::DisplayText {

std::string uppercased(std::string_view text) { return Text::uppercased(text); }

std::string uppercasedPrefix(std::string_view text, std::size_t count) {
  return uppercased(GraphemeText::prefix(text, count));
}

std::string isolated(std::string_view agentText) {
  std::string out;
  // Each isolate mark takes three bytes in UTF-8.
  out.reserve(agentText.size() + 6);
  out += "\u2068";
  out += agentText;
  out += "\u2069";
  return out;
}

std::string capitalizedFirst(std::string_view text) {
  std::string head = GraphemeText::prefix(text, 1);
  // Sizes are in bytes, so the rest starts right after the first cluster.
  return uppercased(head) + std::string(text.substr(head.size()));
}

}  // namespace tarnwick::DisplayText
