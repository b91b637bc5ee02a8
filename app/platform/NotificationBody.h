#pragma once
// Notification bodies are plain text (agent names and summaries come from
// outside). A server that says it reads markup in bodies would take "<b>" as
// bold and "&amp;" as "&", so for such a server the three markup characters
// are escaped; any other server gets the text as it is.
#include <QString>

namespace tarnwick::NotificationBody {

QString forServer(const QString& plainText, bool serverReadsMarkup);

}  // namespace tarnwick::NotificationBody
