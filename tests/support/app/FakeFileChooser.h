#pragma once
// File dialogs that answer what the test set, and remember what was asked.
#include <vector>

#include "model/platform/FileChooser.h"

namespace tarnwick::test {

class FakeFileChooser : public FileChooser {
 public:
  // The answer of every later chooser call; nothing means "cancelled".
  std::optional<std::filesystem::path> answer;
  // The titles of the dialogs shown, in order.
  std::vector<QString> titles;

  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseOpenFile(const QString& title, const QStringList&) override;
  std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString&,
                                                      const QStringList&) override;
};

}  // namespace tarnwick::test
