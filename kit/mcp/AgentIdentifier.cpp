/*
 * Turns a client name into an agent identity. The lower-cased name is searched for each built-in
 * needle in table order, and the first hit supplies the whole identity. Without a hit, the id
 * comes from slugify and the initials from deriveInitials, which share one test of what counts as
 * a letter or number.
 */
#include "mcp/AgentIdentifier.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/GraphemeText.h"
#include "core/Text.h"

namespace tarnwick::AgentIdentifier {

namespace {

struct BuiltinRow {
  std::string_view needle;
  std::string_view id;
  std::string_view displayName;
  std::string_view initials;
  std::string_view hue;
};

// Order matters: "claude-code" must win over the plainer "claude".
constexpr std::array<BuiltinRow, 4> builtins{{
    {"claude-code", "claude_code", "Claude Code", "CC", "#6E52CC"},
    {"cursor", "cursor", "Cursor", "CU", "#2F6FC0"},
    {"codex", "codex", "Codex", "CX", "#0E7A6B"},
    {"claude", "claude_desktop", "Claude Desktop", "CD", "#B5476B"},
}};

// A character (grapheme cluster) is a letter or a number by its first scalar.
bool isLetterOrNumber(const std::string& cluster) {
  if (cluster.empty()) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(cluster.data());
  int32_t i = 0;
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<int32_t>(cluster.size()), c);
  // U8_NEXT gives a negative value for ill-formed UTF-8, which then counts as neither letter nor
  // number.
  if (c < 0) return false;
  // The numeric type takes in more than decimal digits, for example "½".
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) ||
         u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace

bool isBuiltinId(std::string_view id) {
  for (const auto& row : builtins) {
    if (row.id == id) return true;
  }
  return false;
}

AgentIdentity identify(const std::string& clientName) {
  std::string lower = Text::lowercased(clientName);
  for (const auto& row : builtins) {
    if (lower.find(row.needle) != std::string::npos) {
      return AgentIdentity{std::string(row.id), std::string(row.displayName), std::string(row.initials),
                           std::string(row.hue), std::string(row.needle), true};
    }
  }
  std::string slug = slugify(clientName);
  // A name of symbols alone, such as "***", has an empty slug: its id is "agent", its display name
  // stays "***" and its initials are empty.
  return AgentIdentity{slug.empty() ? "agent" : slug,
                       Text::isBlank(clientName) ? "Agent" : clientName,
                       deriveInitials(clientName),
                       std::string(otherHues[0]),
                       clientName,
                       false};
}

std::string slugify(const std::string& text) {
  std::string replaced;
  for (const auto& cluster : GraphemeText::clusters(Text::lowercased(text))) {
    // A kept cluster retains its combining marks, and a symbol of several bytes becomes a single
    // underscore.
    replaced += isLetterOrNumber(cluster) ? cluster : "_";
  }
  std::string collapsed;
  for (size_t i = 0; i < replaced.size();) {
    // Both underscores of a pair are consumed at once, so a longer run shrinks without vanishing:
    // "a___b" becomes "a__b".
    if (replaced.compare(i, 2, "__") == 0) {
      collapsed += '_';
      i += 2;
    } else {
      collapsed += replaced[i];
      i += 1;
    }
  }
  size_t first = collapsed.find_first_not_of('_');
  // Nothing but underscores, or an empty text, leaves no slug.
  if (first == std::string::npos) return "";
  size_t last = collapsed.find_last_not_of('_');
  return collapsed.substr(first, last - first + 1);
}

std::string deriveInitials(const std::string& text) {
  std::string kept;
  int taken = 0;
  for (const auto& cluster : GraphemeText::clusters(text)) {
    // Skipped clusters don't use up the count, so "- 7 zip" gives "7Z".
    if (!isLetterOrNumber(cluster)) continue;
    kept += cluster;
    if (++taken == 2) break;
  }
  return Text::uppercased(kept);
}

}  // namespace tarnwick::AgentIdentifier
