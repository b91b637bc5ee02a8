#pragma once
// Shows a file or folder selected in the desktop's file manager, or a
// folder's contents. It never opens a file itself.
#include <filesystem>

namespace tarnwick {

class FileManagerReveal {
 public:
  virtual ~FileManagerReveal();
  // Returns false when no file manager took the request.
  virtual bool reveal(const std::filesystem::path& item) = 0;
  // Shows the folder itself (its contents) in the file manager. Returns
  // false when no file manager took the request.
  virtual bool showFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace tarnwick
