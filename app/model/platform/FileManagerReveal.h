#pragma once
// Shows a file or folder selected in the desktop's file manager. It never
// opens the item itself.
#include <filesystem>

namespace tarnwick {

class FileManagerReveal {
 public:
  virtual ~FileManagerReveal();
  // Returns false when no file manager took the request.
  virtual bool reveal(const std::filesystem::path& item) = 0;
};

}  // namespace tarnwick
