/*
 * Compares the scheme and host of a parsed update address with what is required, and picks the
 * first feed item that passes.
 */
#include "model/UpdateHostGuard.h"

#include <QUrl>

namespace tarnwick::UpdateHostGuard {

bool isTrusted(std::string_view url, std::string_view host) {
  if (url.empty() || host.empty()) return false;
  // Strict mode makes a malformed address invalid, where Qt's tolerant mode would try to correct
  // it.
  const QUrl address(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!address.isValid() || address.scheme().toLower() != QStringLiteral("https")) return false;
  const QString name = address.host().toLower();
  return !name.isEmpty() && name == QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())).toLower();
}

std::optional<UpdateItem> bestValidUpdate(const std::vector<UpdateItem>& items, std::string_view host) {
  for (const UpdateItem& item : items) {
    if (isTrusted(item.url, host)) return item;
  }
  return std::nullopt;
}

}  // namespace tarnwick::UpdateHostGuard
