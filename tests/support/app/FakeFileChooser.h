#pragma once
// File dialogs that answer what the test set, and remember what was asked.
#include <vector>

#include "model/platform/FileChooser.h"

namespace tarnwick::test {

class FakeFileChooser : public FileChooser {
 public:
  // The answer of every later chooser call; nothing means "cancelled".
  std::optional<std::filesystem::path> answer;
  // Answers of one kind of dialog, taken before `answer` when set.
  std::optional<std::filesystem::path> folder;
  std::optional<std::filesystem::path> openFile;
  std::optional<std::filesystem::path> saveFile;
  QString lastSuggestedName;
  // The titles of the dialogs shown, in order.
  std::vector<QString> titles;

  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseOpenFile(const QString& title, const QStringList&) override;
  std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString& suggestedName,
                                                      const QStringList&) override;
};

}  // namespace tarnwick::test
