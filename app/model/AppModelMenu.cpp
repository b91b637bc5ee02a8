// The notifications switch, read where the menu lists' family asks for it.
#include "model/AppModel.h"

#include "model/settings/Preferences.h"

namespace tarnwick {

bool AppModel::notificationsEnabledDefault() const { return platform_.preferences->notificationsEnabled(); }

}  // namespace tarnwick
