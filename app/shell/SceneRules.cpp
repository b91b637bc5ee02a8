/*
 * Pure decisions on the arguments alone, with no state kept between calls; a capture config, when
 * present, outranks the stored preference.
 */
#include "shell/SceneRules.h"

namespace tarnwick::SceneRules {

ForcedScheme colourScheme(const std::optional<CaptureConfig>& capture, const QString& appearancePreference) {
  if (capture) return capture->appearance == CaptureConfig::Appearance::light ? ForcedScheme::light : ForcedScheme::dark;
  return forcedSchemeFromText(appearancePreference);
}

// Only both true gives false: a menu bar enabled without an available tray still quits.
bool quitsOnClose(bool menuBarEnabled, bool trayAvailable) { return !(menuBarEnabled && trayAvailable); }

bool windowVisible(bool exposed, bool minimised) { return exposed && !minimised; }

std::optional<double> captureTrailPhase(const std::optional<CaptureConfig>& capture) {
  if (capture && capture->scene == "board-hero") return 0.62;
  return std::nullopt;
}

}  // namespace tarnwick::SceneRules
