#pragma once
// Reveals a file or folder through the desktop's file manager with the
// freedesktop FileManager1 interface's ShowItems: the item is shown selected
// in its parent folder and never opened. No shell and no xdg-open: only a
// file URI travels over the session bus.
#include "model/platform/FileManagerReveal.h"

namespace tarnwick {

class FileManagerShowItems : public FileManagerReveal {
 public:
  // Returns false when there is no session bus, no file manager answers, or
  // the call fails; waits at most a few seconds for the answer.
  bool reveal(const std::filesystem::path& item) override;
};

}  // namespace tarnwick
