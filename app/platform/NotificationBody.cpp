/*
 * Escapes in one pass over the original text, so the ampersand of an inserted entity is never
 * escaped again: "&lt;" becomes "&amp;lt;" and is shown as typed.
 */
#include "platform/NotificationBody.h"

namespace tarnwick::NotificationBody {

QString forServer(const QString& plainText, bool serverReadsMarkup) {
  if (!serverReadsMarkup) return plainText;
  QString escaped;
  escaped.reserve(plainText.size());
  for (const QChar c : plainText) {
    if (c == u'&') {
      escaped += QStringLiteral("&amp;");
    } else if (c == u'<') {
      escaped += QStringLiteral("&lt;");
    } else if (c == u'>') {
      escaped += QStringLiteral("&gt;");
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace tarnwick::NotificationBody
