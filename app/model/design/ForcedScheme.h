#pragma once
// The one appearance of the application: the colour scheme the person forced
// in the app ("light" or "dark"), else the desktop's; contrast always comes
// from the desktop.
#include <QString>

#include "model/design/DynamicColor.h"

namespace tarnwick {

enum class ForcedScheme { system, light, dark };

// "light" and "dark" force that scheme; any other text follows the system.
ForcedScheme forcedSchemeFromText(const QString& text);
QString forcedSchemeText(ForcedScheme scheme);

Appearance effectiveAppearance(ForcedScheme forced, bool systemPrefersDark, bool systemHighContrast);

}  // namespace tarnwick
