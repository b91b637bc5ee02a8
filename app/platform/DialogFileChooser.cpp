#include "platform/DialogFileChooser.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>

#include "platform/ProjectFolderPicker.h"

namespace tarnwick {

namespace {

// A file dialog over the focused window, answered through `answer` once the
// person closes it; it deletes itself then.
void openFileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& suggestedName,
                    const QStringList& nameFilters, FileChooser::Answer answer) {
  auto* dialog = new QFileDialog(nullptr, title, QString(), nameFilters.join(QStringLiteral(";;")));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
  if (QWindow* over = QGuiApplication::focusWindow()) {
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(over);
  }
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    std::optional<std::filesystem::path> path;
    const QStringList chosen = dialog->selectedFiles();
    if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.first().isEmpty()) {
      path = std::filesystem::path(chosen.first().toStdString());
    }
    if (answer) answer(std::move(path));
  });
  dialog->open();
}

}  // namespace

void DialogFileChooser::chooseFolder(const QString& title, Answer answer) {
  ProjectFolderPicker::open(title, *lastFolder_, nullptr,
                            [last = lastFolder_, answer = std::move(answer)](std::optional<ProjectFolder> folder) {
                              if (folder) *last = QString::fromStdString(folder->path);
                              if (!answer) return;
                              answer(folder ? std::optional(std::filesystem::path(folder->path)) : std::nullopt);
                            });
}

void DialogFileChooser::chooseOpenFile(const QString& title, const QStringList& nameFilters, Answer answer) {
  openFileDialog(QFileDialog::AcceptOpen, title, QString(), nameFilters, std::move(answer));
}

void DialogFileChooser::chooseSaveFile(const QString& title, const QString& suggestedName,
                                       const QStringList& nameFilters, Answer answer) {
  openFileDialog(QFileDialog::AcceptSave, title, suggestedName, nameFilters, std::move(answer));
}

}  // namespace tarnwick
