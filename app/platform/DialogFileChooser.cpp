/*
 * Opens folder, open and save dialogs whose result comes back later through answer, as a path or
 * as nothing. Opening and saving share openFileDialog and differ in mode and suggested name;
 * folders go through ProjectFolderPicker, which is also given the folder chosen last.
 */
#include "platform/DialogFileChooser.h"

#include <QFileDialog>

#include "platform/ProjectFolderPicker.h"
#include "platform/WindowModalDialog.h"

namespace tarnwick {

namespace {

// A file dialog over the focused window, answered through `answer` once the
// person closes it; it deletes itself then.
void openFileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& suggestedName,
                    const QStringList& nameFilters, FileChooser::Answer answer) {
  // QFileDialog takes its filters as one string: "Text (*.txt)" and "All (*)" become "Text
  // (*.txt);;All (*)".
  auto* dialog = new QFileDialog(nullptr, title, QString(), nameFilters.join(QStringLiteral(";;")));
  dialog->setAcceptMode(mode);
  // AnyFile lets a save name a file that doesn't exist yet.
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
  openWindowModal(dialog, nullptr, [answer = std::move(answer)](std::optional<QString> chosen) {
    std::optional<std::filesystem::path> path;
    if (chosen) path = std::filesystem::path(chosen->toStdString());
    if (answer) answer(std::move(path));
  });
}

}  // namespace

void DialogFileChooser::chooseFolder(const QString& title, Answer answer) {
  ProjectFolderPicker::open(title, *lastFolder_, nullptr,
                            [last = lastFolder_, answer = std::move(answer)](std::optional<ProjectFolder> folder) {
                              // last is a copy of the shared pointer, so this needs no live
                              // chooser; an answer without a folder leaves the earlier one in
                              // place.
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
