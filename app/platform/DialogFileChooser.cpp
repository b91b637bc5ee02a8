#include "platform/DialogFileChooser.h"

#include <QFileDialog>

#include "platform/ProjectFolderPicker.h"

namespace tarnwick {

namespace {

std::optional<std::filesystem::path> chosen(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return std::filesystem::path(path.toStdString());
}

}  // namespace

std::optional<std::filesystem::path> DialogFileChooser::chooseFolder(const QString& title) {
  const std::optional<ProjectFolder> folder = ProjectFolderPicker::choose(title, lastFolder_);
  if (!folder) return std::nullopt;
  lastFolder_ = QString::fromStdString(folder->path);
  return std::filesystem::path(folder->path);
}

std::optional<std::filesystem::path> DialogFileChooser::chooseOpenFile(const QString& title,
                                                                       const QStringList& nameFilters) {
  return chosen(QFileDialog::getOpenFileName(nullptr, title, QString(), nameFilters.join(QStringLiteral(";;"))));
}

std::optional<std::filesystem::path> DialogFileChooser::chooseSaveFile(const QString& title,
                                                                       const QString& suggestedName,
                                                                       const QStringList& nameFilters) {
  return chosen(QFileDialog::getSaveFileName(nullptr, title, suggestedName, nameFilters.join(QStringLiteral(";;"))));
}

}  // namespace tarnwick
