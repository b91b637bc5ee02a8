#pragma once
// Shows an item selected in the file manager through
// org.freedesktop.FileManager1.ShowItems (a folder's contents through
// ShowFolders); the item itself is never opened.
#include <QDBusConnection>

#include "model/platform/FileManagerReveal.h"

namespace tarnwick {

class DesktopFileManagerReveal : public FileManagerReveal {
 public:
  explicit DesktopFileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus());
  // False when no file manager runs or can be started on the bus; the
  // request itself is sent without waiting for the file manager.
  bool reveal(const std::filesystem::path& item) override;
  // The same through ShowFolders.
  bool showFolder(const std::filesystem::path& folder) override;

 private:
  bool send(const QString& method, const std::filesystem::path& path);

  QDBusConnection bus_;
};

}  // namespace tarnwick
