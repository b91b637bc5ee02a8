#pragma once
// Shows an item selected in the file manager through
// org.freedesktop.FileManager1.ShowItems; the item itself is never opened.
#include <QDBusConnection>

#include "model/platform/FileManagerReveal.h"

namespace tarnwick {

class DesktopFileManagerReveal : public FileManagerReveal {
 public:
  explicit DesktopFileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus());
  // False when no file manager runs or can be started on the bus; the
  // request itself is sent without waiting for the file manager.
  bool reveal(const std::filesystem::path& item) override;

 private:
  QDBusConnection bus_;
};

}  // namespace tarnwick
