#pragma once
// Asks the person for the repository folder a project tracks, with the
// desktop's folder dialog, and returns its name and path.
#include <optional>
#include <string>

#include <QString>

class QWindow;

namespace tarnwick {

struct ProjectFolder {
  std::string name;  // the folder's last path component: the new project's name
  std::string path;  // the folder's full path, without a trailing separator

  bool operator==(const ProjectFolder&) const = default;
};

class ProjectFolderPicker {
 public:
  // The dialog's sentence, shown as its title (the desktop's dialog has no
  // line for a message above the files).
  static QString message();

  // Shows a modal folder dialog (files are listed but cannot be chosen; the
  // confirm button reads "Use this folder") titled `title` (message() when
  // empty), opening in `startFolder` (the home folder when empty or gone),
  // centred on `over` (the window that has the focus when null), and returns
  // the chosen folder, or nothing when the person cancels. Blocks the GUI
  // thread in the dialog's own event loop; call it there. Makes no check
  // that the folder is a git repository.
  static std::optional<ProjectFolder> choose(const QString& title = QString(), const QString& startFolder = QString(),
                                             QWindow* over = nullptr);
};

}  // namespace tarnwick
