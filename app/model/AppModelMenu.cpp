// Menu-bar lists and agent notifications. Filled in with the menu-bar
// family; until then the refresh's calls do nothing.
#include "model/AppModel.h"

namespace tarnwick {

QFuture<void> AppModel::refreshMenuData() { return QtFuture::makeReadyFuture(); }

QFuture<void> AppModel::checkAgentNotifications() { return QtFuture::makeReadyFuture(); }

}  // namespace tarnwick
