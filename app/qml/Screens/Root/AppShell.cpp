/*
 * Stores whether the settings window is open; repeated values stop early, without signal or hook.
 */
#include "AppShell.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

void AppShell::setSettingsOpen(bool open) {
  if (!storeIfChanged(settingsOpen_, open)) return;
  emit settingsOpenChanged();
  if (open) settingsShown();
}

}  // namespace tarnwick
