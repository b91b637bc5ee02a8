/*
 * Answers the model's questions from Qt, the process and the path helpers at each call, keeping no
 * copy; only changes of application state are pushed.
 */
#include "platform/DesktopApplicationState.h"

#include <QGuiApplication>

#include "core/agentsetup/HelperLocator.h"
#include "data/AppPaths.h"

extern char** environ;

namespace tarnwick {

DesktopApplicationState::DesktopApplicationState(QObject* parent) : ApplicationState(parent) {
  // Also fires between two inactive states, such as hidden to inactive, so a signal doesn't prove
  // that isActive changed.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &ApplicationState::activeChanged);
}

bool DesktopApplicationState::isActive() const {
  return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

std::filesystem::path DesktopApplicationState::bundlePath() const { return HelperLocator::mainBundle(); }

std::filesystem::path DesktopApplicationState::homeDirectory() const { return tarnwick::homeDirectory(); }

std::map<std::string, std::string> DesktopApplicationState::environment() const {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    // Split at the first equals sign: "A=b=c" gives A the value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    // emplace keeps the first of two entries with the same name.
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

}  // namespace tarnwick
