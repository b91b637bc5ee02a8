#include "support/app/FakeFileChooser.h"

namespace tarnwick::test {

std::optional<std::filesystem::path> FakeFileChooser::chooseFolder(const QString& title) {
  titles.push_back(title);
  return folder;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseOpenFile(const QString& title, const QStringList&) {
  titles.push_back(title);
  return openFile;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseSaveFile(const QString& title,
                                                                     const QString& suggestedName,
                                                                     const QStringList&) {
  titles.push_back(title);
  lastSuggestedName = suggestedName;
  return saveFile;
}

}  // namespace tarnwick::test
