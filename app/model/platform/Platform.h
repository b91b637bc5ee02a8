#pragma once
// The platform facilities one model is built with. Pointers are not owned:
// the shell (or a test) keeps the realisations alive longer than the model.
// A null facility means "not available here"; the model then does without
// (no clipboard copy, no notification, ...). Clock and application state are
// required. Without preferences the model reads the application's default
// store through a Preferences of its own.
#include "model/platform/ApplicationState.h"
#include "model/platform/Clock.h"
#include "model/platform/FileChooser.h"
#include "model/platform/FileManagerReveal.h"
#include "model/platform/GlobalHotKeys.h"
#include "model/platform/LoginItem.h"
#include "model/platform/Pasteboard.h"
#include "model/platform/ScreenshotTool.h"
#include "model/platform/SystemAppearance.h"
#include "model/platform/Updater.h"
#include "model/platform/UserNotifications.h"

namespace tarnwick {

class Preferences;

struct Platform {
  Clock* clock = nullptr;
  ApplicationState* application = nullptr;
  SystemAppearance* appearance = nullptr;
  Pasteboard* pasteboard = nullptr;
  UserNotifications* notifications = nullptr;
  LoginItem* loginItem = nullptr;
  Updater* updater = nullptr;
  GlobalHotKeys* hotKeys = nullptr;
  ScreenshotTool* screenshots = nullptr;
  FileManagerReveal* reveal = nullptr;
  FileChooser* fileChooser = nullptr;
  Preferences* preferences = nullptr;
};

}  // namespace tarnwick
