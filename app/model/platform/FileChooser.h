#pragma once
// The desktop's dialogs for choosing a folder, a file to read and a place to
// save. Each opens its dialog and returns at once, without an event loop of
// its own: a click handler that opens one ends before the person answers.
// The answer arrives later, on the GUI thread, exactly once.
#include <filesystem>
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace tarnwick {

class FileChooser {
 public:
  // The chosen path, or nothing when the person cancelled.
  using Answer = std::function<void(std::optional<std::filesystem::path>)>;

  virtual ~FileChooser();
  // A folder.
  virtual void chooseFolder(const QString& title, Answer answer) = 0;
  // A file to open; `nameFilters` like "Markdown (*.md *.txt)".
  virtual void chooseOpenFile(const QString& title, const QStringList& nameFilters, Answer answer) = 0;
  // Where to save, starting from `suggestedName`.
  virtual void chooseSaveFile(const QString& title, const QString& suggestedName, const QStringList& nameFilters,
                              Answer answer) = 0;
};

}  // namespace tarnwick
