#pragma once
// Records revealed paths.
#include <vector>

#include "model/platform/FileManagerReveal.h"

namespace tarnwick::test {

class FakeFileManagerReveal : public FileManagerReveal {
 public:
  bool reveal(const std::filesystem::path& item) override;

  std::vector<std::filesystem::path> revealed;
  bool answers = true;
};

}  // namespace tarnwick::test
