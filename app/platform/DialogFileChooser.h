#pragma once
// The desktop's file dialogs through QFileDialog.
#include "model/platform/FileChooser.h"

namespace tarnwick {

class DialogFileChooser : public FileChooser {
 public:
  // The folder dialog of ProjectFolderPicker, opening in the folder chosen
  // last (the home folder at first).
  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseOpenFile(const QString& title, const QStringList& nameFilters) override;
  std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString& suggestedName,
                                                      const QStringList& nameFilters) override;

 private:
  QString lastFolder_;
};

}  // namespace tarnwick
