#include "platform/ProjectFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/WindowModalDialog.h"

namespace tarnwick {

QString ProjectFolderPicker::message() { return QStringLiteral("Choose the repo this project tracks."); }

void ProjectFolderPicker::open(const QString& title, const QString& startFolder, QWindow* over,
                              Answer answer) {
  auto* dialog = new QFileDialog;
  dialog->setWindowTitle(title.isEmpty() ? message() : title);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, false);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Use this folder"));
  // The process's working folder means nothing to the person; their home
  // folder (or where they last chose) is where a repository is looked for.
  dialog->setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
  openWindowModal(dialog, over, [answer = std::move(answer)](std::optional<QString> chosen) {
    std::optional<ProjectFolder> folder;
    if (chosen) {
      const QString path = QDir::cleanPath(*chosen);
      folder = ProjectFolder{QFileInfo(path).fileName().toStdString(), path.toStdString()};
    }
    if (answer) answer(std::move(folder));
  });
}

}  // namespace tarnwick
