#pragma once
// The desktop's dialogs for choosing a folder, a file to read and a place to
// save. Each blocks the GUI thread in its own event loop until answered.
#include <filesystem>
#include <optional>

#include <QString>
#include <QStringList>

namespace tarnwick {

class FileChooser {
 public:
  virtual ~FileChooser();
  // A folder the person picked, or nothing when cancelled.
  virtual std::optional<std::filesystem::path> chooseFolder(const QString& title) = 0;
  // A file to open; `nameFilters` like "Markdown (*.md *.txt)".
  virtual std::optional<std::filesystem::path> chooseOpenFile(const QString& title,
                                                              const QStringList& nameFilters) = 0;
  // Where to save, starting from `suggestedName`.
  virtual std::optional<std::filesystem::path> chooseSaveFile(const QString& title, const QString& suggestedName,
                                                              const QStringList& nameFilters) = 0;
};

}  // namespace tarnwick
