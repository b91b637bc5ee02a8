// Out-of-line destructors of the plain platform interfaces, so each has one
// home for its vtable.
#include "model/platform/FileChooser.h"
#include "model/platform/FileManagerReveal.h"
#include "model/platform/GlobalHotKeys.h"
#include "model/platform/LoginItem.h"
#include "model/platform/Pasteboard.h"
#include "model/platform/ScreenshotTool.h"
#include "model/platform/Updater.h"
#include "model/platform/UserNotifications.h"

namespace tarnwick {

Pasteboard::~Pasteboard() = default;
UserNotifications::~UserNotifications() = default;
LoginItem::~LoginItem() = default;
Updater::~Updater() = default;
GlobalHotKeys::~GlobalHotKeys() = default;
ScreenshotTool::~ScreenshotTool() = default;
FileManagerReveal::~FileManagerReveal() = default;
FileChooser::~FileChooser() = default;

}  // namespace tarnwick
