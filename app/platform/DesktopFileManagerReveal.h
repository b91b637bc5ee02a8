#pragma once
// Shows an item selected in the file manager through
// org.freedesktop.FileManager1.ShowItems (a folder's contents through
// ShowFolders); the item itself is never opened. Where no file manager answers
// on the bus, the folder (an item's own folder) goes to the desktop's default
// handler, xdg-open.
#include <QDBusConnection>
#include <QString>

#include "model/platform/FileManagerReveal.h"

namespace tarnwick {

class DesktopFileManagerReveal : public FileManagerReveal {
 public:
  explicit DesktopFileManagerReveal(QDBusConnection bus = QDBusConnection::sessionBus(),
                                    QString opener = QStringLiteral("xdg-open"));
  // False when no file manager runs or can be started on the bus and the
  // opener (looked up on PATH) cannot be started either; the request itself
  // is sent without waiting for the file manager.
  bool reveal(const std::filesystem::path& item) override;
  // The same through ShowFolders.
  bool showFolder(const std::filesystem::path& folder) override;

 private:
  bool send(const QString& method, const std::filesystem::path& path);
  bool open(const std::filesystem::path& folder) const;

  QDBusConnection bus_;
  QString opener_;
};

}  // namespace tarnwick
