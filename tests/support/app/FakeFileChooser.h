#pragma once
// Answers each dialog with the path the test put there (nothing = cancelled)
// and records the titles asked. It answers within the call, as a person who
// answers at once would be seen by the caller's continuation.
#include <vector>

#include "model/platform/FileChooser.h"

namespace tarnwick::test {

class FakeFileChooser : public FileChooser {
 public:
  void chooseFolder(const QString& title, Answer answer) override;
  void chooseOpenFile(const QString& title, const QStringList& nameFilters, Answer answer) override;
  void chooseSaveFile(const QString& title, const QString& suggestedName, const QStringList& nameFilters,
                      Answer answer) override;

  std::optional<std::filesystem::path> folder;
  std::optional<std::filesystem::path> openFile;
  std::optional<std::filesystem::path> saveFile;
  std::vector<QString> titles;
  QString lastSuggestedName;
};

}  // namespace tarnwick::test
