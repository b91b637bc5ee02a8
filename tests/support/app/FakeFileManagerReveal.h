/*
 * Stands in for the desktop's file manager: tests read the two lists of paths and set one flag
 * that decides both calls' result.
 */
#pragma once
// Records revealed items and shown folders.
#include <vector>

#include "model/platform/FileManagerReveal.h"

namespace tarnwick::test {

class FakeFileManagerReveal : public FileManagerReveal {
 public:
  bool reveal(const std::filesystem::path& item) override;
  bool showFolder(const std::filesystem::path& folder) override;

  std::vector<std::filesystem::path> revealed;
  std::vector<std::filesystem::path> shownFolders;
  bool answers = true;
};

}  // namespace tarnwick::test
