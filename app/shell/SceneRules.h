#pragma once
// The window-level rules of the application: the colour scheme the windows
// are forced into, when closing the main window quits, and what counts as the
// window being visible on X11 (which reports no occlusion).
#include <optional>

#include <QString>

#include "model/CaptureConfig.h"
#include "model/design/ForcedScheme.h"

namespace tarnwick::SceneRules {

// The scheme of the main and settings windows. In capture mode the capture's
// appearance decides; otherwise the `appearance` preference ("system",
// "light", "dark"; anything else follows the system).
ForcedScheme colourScheme(const std::optional<CaptureConfig>& capture, const QString& appearancePreference);

// Nothing on Linux brings a closed window back but the tray's "Open Tarnwick",
// so closing the last window quits unless that tray item is there to reopen it.
bool quitsOnClose(bool menuBarEnabled, bool trayAvailable);

// The main window counts as visible while it is exposed and not minimised.
bool windowVisible(bool exposed, bool minimised);

// The working trail's pinned phase for a capture scene: 0.62 for
// "board-hero", otherwise none.
std::optional<double> captureTrailPhase(const std::optional<CaptureConfig>& capture);

}  // namespace tarnwick::SceneRules
