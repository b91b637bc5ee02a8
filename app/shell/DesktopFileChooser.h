#pragma once
// The desktop's file dialogs behind the model's chooser interface: the
// project-folder dialog for folders, QFileDialog for files to open and save.
#include "model/platform/FileChooser.h"

namespace tarnwick {

class DesktopFileChooser : public FileChooser {
 public:
  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseOpenFile(const QString& title, const QStringList& nameFilters) override;
  std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString& suggestedName,
                                                      const QStringList& nameFilters) override;
};

}  // namespace tarnwick
