#include "platform/WindowModalDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QWindow>

namespace tarnwick {

void openWindowModal(QFileDialog* dialog, QWindow* over, std::function<void(std::optional<QString>)> chosen) {
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  // The windows are Qt Quick windows, not widgets: the dialog is tied to one
  // as its transient parent, which centres it on that window, not the screen.
  if (!over) over = QGuiApplication::focusWindow();
  if (over) {
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(over);
  }
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
    std::optional<QString> path;
    const QStringList selected = dialog->selectedFiles();
    if (result == QDialog::Accepted && !selected.isEmpty() && !selected.first().isEmpty()) path = selected.first();
    if (chosen) chosen(std::move(path));
  });
  dialog->open();
}

}  // namespace tarnwick
