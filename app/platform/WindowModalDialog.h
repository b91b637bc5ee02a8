#pragma once

// Opening a file dialog over one of the app's windows without a nested event
// loop: the person's answer arrives later, through a callback.

#include <functional>
#include <optional>

#include <QString>

class QFileDialog;
class QWindow;

namespace tarnwick {

// Opens `dialog` window-modal over `over` (the window that has the focus when
// null) and returns at once. `chosen` is called once when the person closes
// it: with the first selected path, or nothing when they cancel or chose
// nothing. The dialog deletes itself then. GUI thread only.
void openWindowModal(QFileDialog* dialog, QWindow* over, std::function<void(std::optional<QString>)> chosen);

}  // namespace tarnwick
