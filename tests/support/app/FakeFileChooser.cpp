#include "support/app/FakeFileChooser.h"

namespace tarnwick::test {

std::optional<std::filesystem::path> FakeFileChooser::chooseFolder(const QString& title) {
  titles.push_back(title);
  return answer;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseOpenFile(const QString& title, const QStringList&) {
  titles.push_back(title);
  return answer;
}

std::optional<std::filesystem::path> FakeFileChooser::chooseSaveFile(const QString& title, const QString&,
                                                                     const QStringList&) {
  titles.push_back(title);
  return answer;
}

}  // namespace tarnwick::test
