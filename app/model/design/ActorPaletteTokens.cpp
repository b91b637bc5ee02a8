/*
 * Picks a chart colour by exact, case-sensitive id; the returned reference points to a
 * namespace-scope constant, so it does not dangle.
 */
#include "model/design/ActorPaletteTokens.h"

namespace tarnwick::ActorPaletteTokens {

const DynamicColor& chartColor(std::string_view actorId) {
  if (actorId == "claude_code") return claudeCodeChart;
  if (actorId == "cursor") return cursorChart;
  if (actorId == "codex") return codexChart;
  if (actorId == "claude_desktop") return claudeDesktopChart;
  return youChart;
}

}  // namespace tarnwick::ActorPaletteTokens
