#include "support/app/FakeFileChooser.h"

namespace tarnwick::test {

std::optional<std::filesystem::path> FakeFileChooser::chooseFolder(const QString& title) {
  titles.push_back(title);
  return folder ? folder : answer;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseOpenFile(const QString& title, const QStringList&) {
  titles.push_back(title);
  return openFile ? openFile : answer;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseSaveFile(const QString& title,
                                                                     const QString& suggestedName,
                                                                     const QStringList&) {
  titles.push_back(title);
  lastSuggestedName = suggestedName;
  return saveFile ? saveFile : answer;
}

}  // namespace tarnwick::test
