#pragma once
// Answers each dialog with the path the test put there (nothing = cancelled)
// and records the titles asked.
#include <vector>

#include "model/platform/FileChooser.h"

namespace tarnwick::test {

class FakeFileChooser : public FileChooser {
 public:
  std::optional<std::filesystem::path> chooseFolder(const QString& title) override;
  std::optional<std::filesystem::path> chooseOpenFile(const QString& title, const QStringList& nameFilters) override;
  std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString& suggestedName,
                                                      const QStringList& nameFilters) override;

  std::optional<std::filesystem::path> folder;
  std::optional<std::filesystem::path> openFile;
  std::optional<std::filesystem::path> saveFile;
  std::vector<QString> titles;
  QString lastSuggestedName;
};

}  // namespace tarnwick::test
