#include "AppShell.h"

namespace tarnwick {

void AppShell::setSettingsOpen(bool open) {
  if (settingsOpen_ == open) return;
  settingsOpen_ = open;
  emit settingsOpenChanged();
  if (open) settingsShown();
}

}  // namespace tarnwick
