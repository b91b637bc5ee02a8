#pragma once
// The desktop's file dialogs through QFileDialog.
#include <memory>

#include "model/platform/FileChooser.h"

namespace tarnwick {

class DialogFileChooser : public FileChooser {
 public:
  // The folder dialog of ProjectFolderPicker, opening in the folder chosen
  // last (the home folder at first).
  void chooseFolder(const QString& title, Answer answer) override;
  void chooseOpenFile(const QString& title, const QStringList& nameFilters, Answer answer) override;
  void chooseSaveFile(const QString& title, const QString& suggestedName, const QStringList& nameFilters,
                      Answer answer) override;

 private:
  // Shared with the open dialog's answer, which may come after this chooser
  // is gone.
  std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

}  // namespace tarnwick
