/*
 * Runs modal desktop dialogs and turns their answers into optional paths. Each call blocks until
 * the person closes the dialog, and a cancelled one gives nullopt, so callers need no separate
 * cancel flag.
 */
#include "shell/DesktopFileChooser.h"

#include <QFileDialog>

#include "platform/ProjectFolderPicker.h"

namespace tarnwick {

namespace {

// QFileDialog reports a cancelled dialog as an empty string, which becomes nullopt here.
std::optional<std::filesystem::path> chosen(const QString& file) {
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

}  // namespace

std::optional<std::filesystem::path> DesktopFileChooser::chooseFolder(const QString&) {
  // The project-folder dialog carries its own title and button text.
  if (auto folder = ProjectFolderPicker::choose()) return std::filesystem::path(folder->path);
  return std::nullopt;
}

std::optional<std::filesystem::path> DesktopFileChooser::chooseOpenFile(const QString& title,
                                                                        const QStringList& nameFilters) {
  // Qt separates filters with ";;": "A (*.a)" and "B (*.b)" become "A (*.a);;B (*.b)".
  return chosen(QFileDialog::getOpenFileName(nullptr, title, QString(), nameFilters.join(QStringLiteral(";;"))));
}

std::optional<std::filesystem::path> DesktopFileChooser::chooseSaveFile(const QString& title,
                                                                        const QString& suggestedName,
                                                                        const QStringList& nameFilters) {
  return chosen(
      QFileDialog::getSaveFileName(nullptr, title, suggestedName, nameFilters.join(QStringLiteral(";;"))));
}

}  // namespace tarnwick
