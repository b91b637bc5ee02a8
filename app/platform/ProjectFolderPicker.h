#pragma once
// Asks the person for the repository folder a project tracks, with the
// desktop's folder dialog, and returns its name and path.
#include <functional>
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

  using Answer = std::function<void(std::optional<ProjectFolder>)>;

  // Opens a window-modal folder dialog (files are listed but cannot be
  // chosen; the confirm button reads "Use this folder") titled `title`
  // (message() when empty), in `startFolder` (the home folder when empty or
  // gone), centred on `over` (the window that has the focus when null), and
  // returns at once, without an event loop of its own. `answer` is called
  // once with the chosen folder, or nothing when the person cancels; the
  // dialog then deletes itself. GUI thread only. Makes no check that the
  // folder is a git repository.
  static void open(const QString& title, const QString& startFolder, QWindow* over, Answer answer);
};

}  // namespace tarnwick
