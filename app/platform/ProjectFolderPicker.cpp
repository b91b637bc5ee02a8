#include "platform/ProjectFolderPicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

namespace tarnwick {

QString ProjectFolderPicker::message() { return QStringLiteral("Choose the repo this project tracks."); }

QFileDialog* ProjectFolderPicker::open(const QString& title, const QString& startFolder, QWindow* over,
                                       Answer answer) {
  auto* dialog = new QFileDialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setWindowTitle(title.isEmpty() ? message() : title);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, false);
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Use this folder"));
  // The process's working folder means nothing to the person; their home
  // folder (or where they last chose) is where a repository is looked for.
  dialog->setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
  // The windows are Qt Quick windows, not widgets: the dialog is tied to one
  // as its transient parent, which centres it on that window, not the screen.
  if (!over) over = QGuiApplication::focusWindow();
  if (over) {
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(over);
  }
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    std::optional<ProjectFolder> folder;
    const QStringList chosen = dialog->selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty()) {
      const QString path = QDir::cleanPath(chosen.first());
      folder = ProjectFolder{QFileInfo(path).fileName().toStdString(), path.toStdString()};
    }
    if (answer) answer(std::move(folder));
  });
  dialog->open();
  return dialog;
}

}  // namespace tarnwick
