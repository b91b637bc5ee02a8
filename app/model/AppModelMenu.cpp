// The notifications switch, read where the menu lists' family asks for it.
#include "model/AppModel.h"

#include <QSettings>

namespace tarnwick {

bool AppModel::notificationsEnabledDefault() {
  return QSettings().value(QStringLiteral("notificationsEnabled"), false).toBool();
}

}  // namespace tarnwick
