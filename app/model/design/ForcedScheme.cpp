/*
 * Converts the scheme choice to and from text and merges it with the desktop's settings; both text
 * functions must keep the same spellings for a choice to survive the round trip.
 */
#include "model/design/ForcedScheme.h"

namespace tarnwick {

// The match is exact and case-sensitive, so "Dark" gives system.
ForcedScheme forcedSchemeFromText(const QString& text) {
  if (text == QLatin1String("light")) return ForcedScheme::light;
  if (text == QLatin1String("dark")) return ForcedScheme::dark;
  return ForcedScheme::system;
}

QString forcedSchemeText(ForcedScheme scheme) {
  switch (scheme) {
    case ForcedScheme::light: return QStringLiteral("light");
    case ForcedScheme::dark: return QStringLiteral("dark");
    case ForcedScheme::system: break;
  }
  return QStringLiteral("system");
}

Appearance effectiveAppearance(ForcedScheme forced, bool systemPrefersDark, bool systemHighContrast) {
  const bool dark = forced == ForcedScheme::system ? systemPrefersDark : forced == ForcedScheme::dark;
  return {dark, systemHighContrast};
}

}  // namespace tarnwick
