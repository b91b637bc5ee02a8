#include "platform/ProjectFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tarnwick {

std::optional<ProjectFolder> ProjectFolderPicker::choose(QWidget* parent) {
  QFileDialog dialog(parent);
  // The desktop's dialog has no line for a message above the files, so the
  // sentence that would sit there is the window title.
  dialog.setWindowTitle(QStringLiteral("Choose the repo this project tracks."));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, false);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use this folder"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
  const QString path = QDir::cleanPath(chosen.first());
  return ProjectFolder{QFileInfo(path).fileName().toStdString(), path.toStdString()};
}

}  // namespace tarnwick
